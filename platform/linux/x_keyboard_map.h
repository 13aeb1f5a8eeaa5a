#pragma once
// Which key carries a keysym, by the server's keyboard mapping. Only the
// first layout group counts: the group active at the time of the press
// decides the character, as the active layout does on Windows.
#include <X11/Xlib.h>
#include <optional>
#include <span>
#include <vector>

namespace platform::x11 {

// A key, and whether the keysym is at its Num Lock level (a keypad digit on
// a keypad key whose plain level is navigation).
struct KeyPlace {
    KeyCode keycode = 0;
    bool atNumLockLevel = false;
    bool operator==(const KeyPlace&) const = default;
};

// The key whose first group carries keysym at its plain level. Letters and
// signs are never shifted, so the shifted level counts only for a keypad
// keysym, which Num Lock reaches there. mapping holds keysymsPerKeycode
// keysyms (the columns) for each keycode from firstKeycode on; columns 0
// and 1 are the first group's. Plain levels are searched across all keys first.
std::optional<KeyPlace> keycodeCarrying(std::span<const KeySym> mapping, int keysymsPerKeycode,
                                        int firstKeycode, KeySym keysym);

// Num Lock is locked on the core keyboard: the modifier it sets, and
// whether that is locked now. Mask 0 when no key is Num Lock.
struct NumLockState {
    unsigned mask = 0;
    bool locked = false;
};
NumLockState numLockState(Display* display);
// Locks or unlocks the Num Lock modifier, as its key would.
void lockNumLock(Display* display, unsigned mask, bool locked);

class KeyboardMap {
public:
    explicit KeyboardMap(Display* display) : display_(display) {}

    // Reads the mapping again after the server has announced a change.
    std::optional<KeyPlace> keycodeOf(KeySym keysym);

private:
    void load();

    Display* display_;
    bool loaded_ = false;
    int firstKeycode_ = 0;
    int keysymsPerKeycode_ = 0;
    std::vector<KeySym> mapping_;
};

} // namespace platform::x11
