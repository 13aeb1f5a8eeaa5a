#include "relay/text_characters.h"
#include "text/cp1251_unicode.h"
#include <cstdio>

namespace relay {

namespace {
constexpr unsigned char GroupSeparator = 0x1D;
constexpr unsigned char NoLetter = 0x98;
bool isControl(unsigned char byte) { return byte < 0x20 || byte == 0x7F || byte == NoLetter; }
} // namespace

std::optional<char32_t> characterToType(unsigned char byte)
{
    if (byte == '\r' || byte == '\t' || byte == GroupSeparator) return byte;
    if (isControl(byte)) return std::nullopt;
    return text::unicodeOfCp1251(byte);
}

std::string shownCharacter(unsigned char byte)
{
    if (!isControl(byte)) return std::string(1, static_cast<char>(byte));
    char code[8];
    std::snprintf(code, sizeof(code), "0x%02X", byte);
    return code;
}

} // namespace relay
