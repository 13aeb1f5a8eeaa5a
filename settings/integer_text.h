#pragma once
// Integer values of the settings file.
#include <cstdint>
#include <optional>
#include <string_view>

namespace settings {

// Spaces (0x20 only) may lead; then one optional sign; then decimal digits,
// or up to 8 hexadecimal digits after "$", "x", "X", "0x" or "0X", taken as
// 32-bit two's complement. Nothing may follow the digits. A decimal outside
// the signed 32-bit range, an empty text, a lone sign or a lone prefix give
// no value.
std::optional<std::int32_t> readInteger(std::string_view text);

} // namespace settings
