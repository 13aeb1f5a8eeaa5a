#pragma once
// X window titles against the title in the settings. X keeps a title as
// UTF-8 (_NET_WM_NAME) or, in older programs, as Latin-1 bytes (WM_NAME of
// type STRING); the settings keep it in Windows-1251.
#include <optional>
#include <string>
#include <string_view>

namespace text {

// The same characters in Windows-1251; none when the text is no valid UTF-8
// or holds a character the code page lacks.
std::optional<std::string> cp1251OfUtf8Exactly(std::string_view utf8Text);
std::optional<std::string> cp1251OfLatin1Exactly(std::string_view latin1Text);

// For showing a title: "?" for each character the code page lacks.
std::string latin1ToCp1251(std::string_view latin1Text);

// Whole titles, letter case not considered. A title with a character that
// Windows-1251 cannot hold equals no setting, not even one with "?" there;
// an empty setting matches no window, not even an untitled one.
bool titleMatches(std::string_view utf8WindowTitle, std::string_view cp1251Title);
bool latin1TitleMatches(std::string_view latin1WindowTitle, std::string_view cp1251Title);

} // namespace text
