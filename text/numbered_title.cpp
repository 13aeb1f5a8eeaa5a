#include "text/numbered_title.h"

namespace text {

namespace {

constexpr std::string_view LeftToRightMark = "\xE2\x80\x8E";

bool isDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

std::optional<std::string_view> withoutWindowNumber(std::string_view utf8Caption)
{
    std::string_view rest = utf8Caption;
    if (rest.ends_with(LeftToRightMark)) rest.remove_suffix(LeftToRightMark.size());
    if (!rest.ends_with('>')) return std::nullopt;
    rest.remove_suffix(1);
    std::size_t digits = 0;
    while (digits < rest.size() && isDigit(rest[rest.size() - 1 - digits])) ++digits;
    if (digits == 0) return std::nullopt;
    rest.remove_suffix(digits);
    if (!rest.ends_with(" <")) return std::nullopt;
    rest.remove_suffix(2);
    return rest;
}

} // namespace text
