#pragma once
// Which X keycode is the key at a place on the keyboard, by the server's
// keymap: its keys are found by their XKB names, and whatever group and
// layout are active then decide the character, as on Windows.
#include <X11/Xlib.h>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform::x11 {

// What the server's keymap says of its keys, from firstKeycode on.
struct ServerKeymap {
    struct Key {
        std::string name; // its XKB name, empty when it has none
        bool hasSymbols = false;
        KeySym plainSymbol = NoSymbol; // of its first group, no modifier
    };
    int firstKeycode = 0;
    std::vector<Key> keys;
    std::vector<std::pair<std::string, std::string>> aliases; // alias, real name
    // False when the server gave no key names (no XKB): keycodes are then
    // taken to be evdev's.
    bool hasNames = false;
};

// The keycode of the key at that Linux input key code's place, when the
// keymap has that key and gives it symbols (for a key a PC keyboard lacks:
// its own keysym).
std::optional<KeyCode> keycodeAt(const ServerKeymap& keymap, std::uint16_t linuxKeyCode);

// Num Lock is locked on the core keyboard: the modifier it sets, and
// whether that is locked now. Mask 0 when no key is Num Lock.
struct NumLockState {
    unsigned mask = 0;
    bool locked = false;
};
NumLockState numLockState(Display* display);
// Locks or unlocks the Num Lock modifier, as its key would.
void lockNumLock(Display* display, unsigned mask, bool locked);

// The keymap of the connection's server, read again at the first look
// after the server has announced a new one (setxkbmap, a layout added).
class KeyboardMap {
public:
    explicit KeyboardMap(Display* display);

    std::optional<KeyCode> keycodeAt(std::uint16_t linuxKeyCode);

private:
    void takeAnnouncements();
    void load();

    Display* display_;
    int xkbEventType_ = -1; // -1 without XKB
    bool loaded_ = false;
    // Worked out once a keymap: a key is pressed between two pauses, and a
    // lookup per key would lengthen the interval. 0 for no key.
    std::array<KeyCode, 256> keycodes_{};
};

} // namespace platform::x11
