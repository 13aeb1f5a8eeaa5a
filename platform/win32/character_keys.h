#pragma once
// The keyboard events that type one character into a window whose thread
// has the given keyboard layout.
#include <windows.h>
#include <vector>

namespace platform::win32 {

// A character on the layout is typed by its key, with the Shift, Ctrl or
// AltGr it needs held around it, all with their scan codes; Caps Lock
// reverses Shift for the layout's letters. A character the layout lacks
// is sent as Unicode. Every key that goes down comes up again, in the
// reverse order. Empty when the character is not one to type.
std::vector<INPUT> characterInputs(char32_t character, HKL layout, bool capsLockOn);

// The character is one that characterInputs types.
bool typableCharacter(char32_t character);

// Caps Lock is on now.
bool capsLockOn();

} // namespace platform::win32
