#include "settings/integer_text.h"

namespace settings {

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::uint32_t> readHexDigits(std::string_view digits)
{
    if (digits.empty() || digits.size() > 8) return std::nullopt;
    std::uint32_t value = 0;
    for (char c : digits) {
        const int digit = hexDigit(c);
        if (digit < 0) return std::nullopt;
        value = value << 4 | static_cast<std::uint32_t>(digit);
    }
    return value;
}

// The magnitude, at most 2^31 so that the most negative value still fits.
std::optional<std::uint32_t> readDecimalDigits(std::string_view digits)
{
    constexpr std::uint32_t Limit = 0x80000000u;
    if (digits.empty()) return std::nullopt;
    std::uint32_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        const auto digit = static_cast<std::uint32_t>(c - '0');
        if (value > (Limit - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

} // namespace

std::optional<std::int32_t> readInteger(std::string_view text)
{
    std::size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) return std::nullopt;
    text.remove_prefix(start);

    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }

    std::uint32_t magnitude = 0;
    if (text.starts_with('$') || text.starts_with('x') || text.starts_with('X') ||
        text.starts_with("0x") || text.starts_with("0X")) {
        text.remove_prefix(text.front() == '0' ? 2 : 1);
        const auto value = readHexDigits(text);
        if (!value) return std::nullopt;
        magnitude = *value;
    } else {
        const auto value = readDecimalDigits(text);
        if (!value) return std::nullopt;
        if (!negative && *value > 0x7FFFFFFFu) return std::nullopt;
        magnitude = *value;
    }
    // Unsigned wrap-around gives the two's-complement result for both forms.
    const std::uint32_t bits = negative ? 0u - magnitude : magnitude;
    return static_cast<std::int32_t>(bits);
}

} // namespace settings
