#pragma once
// Where on the keyboard the key of a Windows virtual-key code sits. A
// virtual key names a key by its place (0x41 is the key the US layout
// labels A, whatever layout is active) and the active layout decides the
// character, so every desktop presses the key at that place. Places are
// Linux input key codes (KEY_A is 30), which X keymaps, Wayland keymaps and
// the desktops' remote-input interfaces all speak.
#include <cstdint>
#include <optional>

namespace keys {

struct KeyPosition {
    std::uint16_t code = 0; // KEY_* of linux/input-event-codes.h
    // A keypad digit or decimal point: on Windows it types its character
    // whatever Num Lock says, so the key is pressed with Num Lock on.
    bool needsNumLock = false;
    bool operator==(const KeyPosition&) const = default;
};

// None for a byte that names no key of a PC keyboard this table knows.
std::optional<KeyPosition> keyPositionOf(std::uint8_t virtualKey);

} // namespace keys
