#pragma once
// The XKB name of the key at a place on the keyboard ("AC01" for KEY_A), as
// xkeyboard-config's evdev keycodes name it. An X server's keymap numbers
// its keys as it likes, but names them by these places.
#include <cstdint>
#include <optional>
#include <string_view>

namespace platform::x11 {

struct XkbKey {
    std::string_view name;
    // For a key that a PC keyboard lacks: the keysym it must type to be
    // pressed, as keys::ownKeysymAt gives it. 0 for every other key.
    std::uint32_t onlyAsKeysym = 0;
};

// None for a Linux input key code that this table does not name.
std::optional<XkbKey> xkbKeyOf(std::uint16_t linuxKeyCode);

// Keycodes of keymaps built on evdev are the Linux key code plus this.
constexpr int EvdevKeycodeOffset = 8;

} // namespace platform::x11
