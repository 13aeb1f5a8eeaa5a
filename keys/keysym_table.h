#pragma once
// The X keysym that a Windows virtual-key code stands for. A received byte
// is a virtual-key code, so the same scanner gives the same keys on both
// systems: digits and letters as the plain keys (no Shift), the keypad,
// function, editing and US-layout punctuation keys as themselves.
#include <cstdint>
#include <optional>

namespace keys {

// None for a byte that names no key this table knows.
std::optional<std::uint32_t> keysymOfVirtualKey(std::uint8_t virtualKey);

} // namespace keys
