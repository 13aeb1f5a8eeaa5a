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

// The key's scan code in the given keyboard layout. Here the keypad's
// digits and its decimal key type their character whatever Num Lock says;
// a remote session reads the scan code with its own Num Lock, which
// follows this one. With Num Lock off they therefore carry the scan code
// of the key that types the same character unshifted (the digit row's for
// the digits), so that the session does not read End, Up or Delete.
ScanCode scanCodeOf(BYTE virtualKey, HKL layout, bool numLockOn);

// The layout of the thread that owns the foreground window: that is where
// the keys go.
HKL foregroundLayout();

// Num Lock is on now.
bool numLockOn();

} // namespace platform::win32
