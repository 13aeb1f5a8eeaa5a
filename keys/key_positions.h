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
    // A key that a PC keyboard lacks (F13 to F24, the keypad separator):
    // the keysym it types on a keyboard that has it; 0 for every other
    // key. Linux keymaps give these places to other keys (evdev's F13 is
    // XF86Tools, F18 to F21 start programs or mute the microphone, F22 and
    // F23 switch the touchpad), so such a key is pressed only where the
    // keymap is seen to type this keysym there.
    std::uint32_t ownKeysym = 0;
    bool operator==(const KeyPosition&) const = default;
};

// None for a byte that names no key of a PC keyboard this table knows.
std::optional<KeyPosition> keyPositionOf(std::uint8_t virtualKey);

// The place to press on a desktop whose keymap cannot be read (each
// Wayland path): as keyPositionOf, but none for a key with an own keysym,
// since what its place types there is not known.
std::optional<KeyPosition> keyPositionUnseen(std::uint8_t virtualKey);

// The own keysym of the key at a Linux input key code's place, as
// KeyPosition::ownKeysym tells it; 0 for a key a PC keyboard has.
std::uint32_t ownKeysymAt(std::uint16_t code);

} // namespace keys
