#include "text/cp1251_unicode.h"
#include <array>

namespace text {

namespace {

// 0x80 to 0xBF; 0xC0 to 0xFF are U+0410 to U+044F in order. 0x98 has no
// letter and stands for the control U+0098, as Windows decodes it.
constexpr std::array<char16_t, 64> UpperHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // B8
};

constexpr char32_t CyrillicA = 0x0410;

// One decoded character, or none where the bytes at that place are no
// valid sequence; length is how many bytes it took (1 for an invalid byte).
struct Decoded {
    std::optional<char32_t> character;
    std::size_t length = 1;
};

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

Decoded decodeAt(std::string_view text, std::size_t at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) return {lead, 1};
    std::size_t length = 0;
    char32_t value = 0;
    unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;  // overlong
        if (lead == 0xED) high = 0x9F; // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        if (lead == 0xF0) low = 0x90;  // overlong
        if (lead == 0xF4) high = 0x8F; // above U+10FFFF
    } else {
        return {};
    }
    if (at + length > text.size()) return {};
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[at + i]);
        if (!isContinuation(byte) || (i == 1 && (byte < low || byte > high))) return {};
        value = value << 6 | (byte & 0x3F);
    }
    return {value, length};
}

} // namespace

char32_t unicodeOfCp1251(unsigned char byte)
{
    if (byte < 0x80) return byte;
    if (byte >= 0xC0) return CyrillicA + (byte - 0xC0);
    return UpperHalf[byte - 0x80];
}

std::optional<unsigned char> cp1251OfUnicode(char32_t character)
{
    if (character < 0x80) return static_cast<unsigned char>(character);
    if (character >= CyrillicA && character < CyrillicA + 64)
        return static_cast<unsigned char>(0xC0 + (character - CyrillicA));
    for (std::size_t i = 0; i < UpperHalf.size(); ++i)
        if (UpperHalf[i] == character) return static_cast<unsigned char>(0x80 + i);
    return std::nullopt;
}

bool isValidUtf8(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        const Decoded decoded = decodeAt(text, at);
        if (!decoded.character) return false;
        at += decoded.length;
    }
    return true;
}

std::string utf8ToCp1251(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const Decoded decoded = decodeAt(text, at);
        const auto byte = decoded.character ? cp1251OfUnicode(*decoded.character) : std::nullopt;
        result += byte ? static_cast<char>(*byte) : '?';
        at += decoded.length;
    }
    return result;
}

} // namespace text
