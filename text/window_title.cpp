#include "text/window_title.h"
#include "text/cp1251_case.h"
#include "text/cp1251_unicode.h"
#include <algorithm>

namespace text {

namespace {

std::size_t questionMarks(std::string_view text)
{
    return static_cast<std::size_t>(std::ranges::count(text, '?'));
}

// An empty setting names no program: untitled windows are the desktop's own
// (the taskbar, a root window, a panel).
bool equalsSetting(const std::optional<std::string>& windowTitle, std::string_view cp1251Title)
{
    return !cp1251Title.empty() && windowTitle && equalIgnoringCaseCp1251(*windowTitle, cp1251Title);
}

} // namespace

std::optional<std::string> cp1251OfUtf8Exactly(std::string_view utf8Text)
{
    if (!isValidUtf8(utf8Text)) return std::nullopt;
    std::string converted = utf8ToCp1251(utf8Text);
    // In valid UTF-8 each character gives one byte, and "?" only stands for
    // a character the code page lacks when there are more of them than the
    // text had.
    if (questionMarks(converted) != questionMarks(utf8Text)) return std::nullopt;
    return converted;
}

std::optional<std::string> cp1251OfLatin1Exactly(std::string_view latin1Text)
{
    std::string converted;
    converted.reserve(latin1Text.size());
    for (const char byte : latin1Text) {
        // A Latin-1 byte is its own Unicode code point.
        const auto cp1251 = cp1251OfUnicode(static_cast<unsigned char>(byte));
        if (!cp1251) return std::nullopt;
        converted += static_cast<char>(*cp1251);
    }
    return converted;
}

std::string latin1ToCp1251(std::string_view latin1Text)
{
    std::string converted;
    converted.reserve(latin1Text.size());
    for (const char byte : latin1Text) {
        const auto cp1251 = cp1251OfUnicode(static_cast<unsigned char>(byte));
        converted += static_cast<char>(cp1251.value_or('?'));
    }
    return converted;
}

bool titleMatches(std::string_view utf8WindowTitle, std::string_view cp1251Title)
{
    return equalsSetting(cp1251OfUtf8Exactly(utf8WindowTitle), cp1251Title);
}

bool latin1TitleMatches(std::string_view latin1WindowTitle, std::string_view cp1251Title)
{
    return equalsSetting(cp1251OfLatin1Exactly(latin1WindowTitle), cp1251Title);
}

} // namespace text
