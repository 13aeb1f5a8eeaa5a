#pragma once
// The keymap a virtual keyboard brings with it: the US layout, so that each
// key position carries what the US layout gives it.
#include <cstdint>
#include <string>

namespace platform::wayland {

struct Keymap {
    std::string text; // xkb keymap text, as a wl_keyboard keymap of format xkb_v1 holds it
    std::uint32_t numLockMask = 0; // the Num Lock modifier's bit in this keymap
};

// Throws std::runtime_error when libxkbcommon cannot compile it.
Keymap usKeymap();

} // namespace platform::wayland
