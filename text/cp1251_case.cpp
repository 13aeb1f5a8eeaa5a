#include "text/cp1251_case.h"
#include <array>

namespace text {

namespace {

struct LetterPair {
    unsigned char upper;
    unsigned char lower;
};

// The Cyrillic pairs outside the two contiguous alphabets.
constexpr LetterPair ScatteredPairs[] = {
    {0x80, 0x90}, // Ђ ђ
    {0x81, 0x83}, // Ѓ ѓ
    {0x8A, 0x9A}, // Љ љ
    {0x8C, 0x9C}, // Њ њ
    {0x8D, 0x9D}, // Ќ ќ
    {0x8E, 0x9E}, // Ћ ћ
    {0x8F, 0x9F}, // Џ џ
    {0xA1, 0xA2}, // Ў ў
    {0xA3, 0xBC}, // Ј ј
    {0xA5, 0xB4}, // Ґ ґ
    {0xA8, 0xB8}, // Ё ё
    {0xAA, 0xBA}, // Є є
    {0xAF, 0xBF}, // Ї ї
    {0xB2, 0xB3}, // І і
    {0xBD, 0xBE}, // Ѕ ѕ
};

constexpr std::array<unsigned char, 256> makeUpperTable()
{
    std::array<unsigned char, 256> table{};
    for (int i = 0; i < 256; ++i) table[i] = static_cast<unsigned char>(i);
    for (int i = 'a'; i <= 'z'; ++i) table[i] = static_cast<unsigned char>(i - 'a' + 'A');
    for (int i = 0xE0; i <= 0xFF; ++i) table[i] = static_cast<unsigned char>(i - 0x20); // а-я
    for (const LetterPair& pair : ScatteredPairs) table[pair.lower] = pair.upper;
    return table;
}

constexpr std::array<unsigned char, 256> UpperTable = makeUpperTable();

} // namespace

unsigned char toUpperCp1251(unsigned char byte)
{
    return UpperTable[byte];
}

std::string toUpperCp1251(std::string_view text)
{
    std::string result(text);
    for (char& c : result) c = static_cast<char>(UpperTable[static_cast<unsigned char>(c)]);
    return result;
}

bool equalIgnoringCaseCp1251(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (UpperTable[static_cast<unsigned char>(a[i])] != UpperTable[static_cast<unsigned char>(b[i])])
            return false;
    return true;
}

} // namespace text
