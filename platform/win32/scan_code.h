#pragma once
// The keyboard scan code that goes with a virtual key. Remote-desktop
// clients, virtual machine consoles and web pages that read
// KeyboardEvent.code look at the scan code, not the virtual key.
#include <windows.h>

namespace platform::win32 {

struct ScanCode {
    WORD code = 0;         // 0 when the key has no place on the keyboard
    bool extended = false; // the E0-prefixed keys: navigation block, right Ctrl and Alt, keypad Enter and divide
};

// The key's scan code in the given keyboard layout.
ScanCode scanCodeOf(BYTE virtualKey, HKL layout);

// The layout of the thread that owns the foreground window: that is where
// the keys go.
HKL foregroundLayout();

} // namespace platform::win32
