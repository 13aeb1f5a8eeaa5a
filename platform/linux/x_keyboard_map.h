#pragma once
// Which key carries a keysym, by the server's keyboard mapping. Only the
// first layout group counts: the group active at the time of the press
// decides the character, as the active layout does on Windows.
#include <X11/Xlib.h>
#include <optional>
#include <span>
#include <vector>

namespace platform::x11 {

// The keycode whose first group carries keysym at its plain level. Shift
// is never pressed, so the shifted level counts only for a keypad keysym,
// which Num Lock reaches there. mapping holds keysymsPerKeycode keysyms
// (the columns) for each keycode from firstKeycode on; columns 0 and 1 are
// the first group's. Plain levels are searched across all keys first.
std::optional<KeyCode> keycodeCarrying(std::span<const KeySym> mapping, int keysymsPerKeycode,
                                       int firstKeycode, KeySym keysym);

class KeyboardMap {
public:
    explicit KeyboardMap(Display* display) : display_(display) {}

    // Reads the mapping again after the server has announced a change.
    std::optional<KeyCode> keycodeOf(KeySym keysym);

private:
    void load();

    Display* display_;
    bool loaded_ = false;
    int firstKeycode_ = 0;
    int keysymsPerKeycode_ = 0;
    std::vector<KeySym> mapping_;
};

} // namespace platform::x11
