#pragma once
// Windows-1251 and Unicode, by a table of our own, so that the same bytes
// give the same characters on every system whatever codecs it has.
#include <optional>
#include <string>
#include <string_view>

namespace text {

char32_t unicodeOfCp1251(unsigned char byte);
// The byte that holds that character; none when the code page has no such letter.
std::optional<unsigned char> cp1251OfUnicode(char32_t character);

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(std::string_view text);
// Each character as its Windows-1251 byte; "?" for a character the code page
// lacks and for each byte that is not part of a valid sequence.
std::string utf8ToCp1251(std::string_view text);

} // namespace text
