#pragma once
// A window manager that shows two windows of one title apart numbers the
// later ones: KWin shows a second "Касса 1" as "Касса 1 <2>", and an X11
// window's number is followed by U+200E LEFT-TO-RIGHT MARK. The number stays
// after the first window has closed, so the program's own title is the
// caption without it.
#include <optional>
#include <string_view>

namespace text {

// The UTF-8 caption without a trailing " <N>" (N a number, U+200E after it
// or not); none when the caption ends in no such number.
std::optional<std::string_view> withoutWindowNumber(std::string_view utf8Caption);

} // namespace text
