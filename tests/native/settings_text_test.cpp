// The text rules under the settings file: letter case, integers, lines.
#include "text/cp1251_case.h"
#include "text/cp1251_unicode.h"
#include "settings/integer_text.h"
#include "settings/name_value_lines.h"
#include <gtest/gtest.h>
#include <limits>
#include <optional>

namespace {

// Upper case of every byte by Python's cp1251 codec: bytes([b]).decode("cp1251")
// .upper(), kept when that is not a single Windows-1251 byte (0x98 is unassigned).
constexpr unsigned char CodecUpper[256] = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F,
    0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F,
    0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x2D, 0x2E, 0x2F,
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F,
    0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F,
    0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x5B, 0x5C, 0x5D, 0x5E, 0x5F,
    0x60, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F,
    0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x7B, 0x7C, 0x7D, 0x7E, 0x7F,
    0x80, 0x81, 0x82, 0x81, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x8B, 0x8C, 0x8D, 0x8E, 0x8F,
    0x80, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x8A, 0x9B, 0x8C, 0x8D, 0x8E, 0x8F,
    0xA0, 0xA1, 0xA1, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF,
    0xB0, 0xB1, 0xB2, 0xB2, 0xA5, 0xB5, 0xB6, 0xB7, 0xA8, 0xB9, 0xAA, 0xBB, 0xA3, 0xBD, 0xBD, 0xAF,
    0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF,
    0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF,
    0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF,
    0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF,
};

TEST(Cp1251Case, UpperCaseOfEveryByteFollowsTheCodePage)
{
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    const std::string upper = text::toUpperCp1251(all);
    ASSERT_EQ(upper.size(), 256u);
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(static_cast<unsigned char>(upper[b]), CodecUpper[b]) << "byte " << b;
}

TEST(Cp1251Case, TwoBytesAreEqualExactlyWhenTheirUpperCasesAre)
{
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) {
            const std::string x(1, static_cast<char>(a)), y(1, static_cast<char>(b));
            ASSERT_EQ(text::equalIgnoringCaseCp1251(x, y), CodecUpper[a] == CodecUpper[b])
                << a << " vs " << b;
        }
}

TEST(Cp1251Case, TextsOfDifferentLengthDiffer)
{
    EXPECT_FALSE(text::equalIgnoringCaseCp1251("COM1", "com10"));
    EXPECT_FALSE(text::equalIgnoringCaseCp1251("", "a"));
    EXPECT_TRUE(text::equalIgnoringCaseCp1251("", ""));
}

struct IntegerCase {
    const char* text;
    std::optional<std::int32_t> value;
};

void PrintTo(const IntegerCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class IntegerText : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(IntegerText, ReadsTheValueOrNone)
{
    EXPECT_EQ(settings::readInteger(GetParam().text), GetParam().value);
}

constexpr std::nullopt_t None = std::nullopt;

INSTANTIATE_TEST_SUITE_P(
    Rows, IntegerText,
    ::testing::Values(IntegerCase{"50", 50}, IntegerCase{"0", 0}, IntegerCase{"007", 7},
                      IntegerCase{"   50", 50}, IntegerCase{"+50", 50}, IntegerCase{"-1", -1},
                      IntegerCase{"-0", 0}, IntegerCase{"", None}, IntegerCase{"   ", None},
                      IntegerCase{"+", None}, IntegerCase{"-", None}, IntegerCase{"$", None},
                      IntegerCase{"0x", None}, IntegerCase{"-x", None}, IntegerCase{"50 ", None},
                      IntegerCase{"\t50", None}, IntegerCase{"- 5", None},
                      IntegerCase{"+-5", None}, IntegerCase{"5a", None}, IntegerCase{"abc", None},
                      IntegerCase{"1e3", None}, IntegerCase{"2147483647", 2147483647},
                      IntegerCase{"2147483648", None},
                      IntegerCase{"-2147483648", std::numeric_limits<std::int32_t>::min()},
                      IntegerCase{"-2147483649", None}, IntegerCase{"99999999999999999999", None},
                      IntegerCase{"$64", 100}, IntegerCase{"x1F", 31}, IntegerCase{"X1f", 31},
                      IntegerCase{"0x1F", 31}, IntegerCase{"0XaB", 171}, IntegerCase{"-$10", -16},
                      IntegerCase{"  +$10", 16}, IntegerCase{"$FFFFFFFF", -1},
                      IntegerCase{"$80000000", std::numeric_limits<std::int32_t>::min()},
                      IntegerCase{"$7FFFFFFF", 2147483647}, IntegerCase{"$100000000", None},
                      IntegerCase{"$000000064", None}, IntegerCase{"$1G", None},
                      IntegerCase{"$$1", None}, IntegerCase{"0x0x1", None},
                      IntegerCase{"00x1", None}, IntegerCase{"$ 1", None}));

struct SplitCase {
    const char* name;
    std::string content;
    std::vector<std::string> lines;
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class LineSplitting : public ::testing::TestWithParam<SplitCase> {};

TEST_P(LineSplitting, GivesTheLines)
{
    EXPECT_EQ(settings::splitLines(GetParam().content), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, LineSplitting,
    ::testing::Values(SplitCase{"Empty", "", {}}, SplitCase{"LastLineWithoutEnd", "a\r\nb", {"a", "b"}},
                      SplitCase{"CrLfIsOneEnd", "a\r\nb\r\n", {"a", "b"}},
                      SplitCase{"LoneCr", "a\rb", {"a", "b"}}, SplitCase{"LoneLf", "a\nb\n", {"a", "b"}},
                      SplitCase{"LfCrGivesEmptyLineBetween", "a\n\rb", {"a", "", "b"}},
                      SplitCase{"CrCrLf", "a\r\r\nb", {"a", "", "b"}},
                      SplitCase{"OnlyAnEnd", "\r\n", {""}},
                      SplitCase{"EmptyLinesKept", "\n\n", {"", ""}},
                      SplitCase{"NulEndsTheContent", std::string("a\r\nb\0c\r\nd", 9), {"a", "b"}},
                      SplitCase{"NulAtTheStart", std::string("\0a", 2), {}},
                      SplitCase{"NulRightAfterCr", std::string("a\r\0\n", 4), {"a"}},
                      SplitCase{"SpacesAndTabsStay", " a \t", {" a \t"}}));

struct LookupCase {
    const char* name;
    std::vector<std::string> lines;
    const char* wanted;
    std::string value;
};

void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }

class ValueLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(ValueLookup, FindsTheValue)
{
    EXPECT_EQ(settings::findValue(GetParam().lines, GetParam().wanted), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ValueLookup,
    ::testing::Values(
        LookupCase{"Plain", {"a=1", "b=2"}, "b", "2"},
        LookupCase{"FirstMatchWins", {"b=1", "B=2"}, "b", "1"},
        LookupCase{"NameCaseIgnored", {"comport=COM3"}, "ComPort", "COM3"},
        // "ЗАДЕРЖКА" matched by "Задержка"
        LookupCase{"CyrillicNameCaseIgnored", {"\xC7\xC0\xC4\xC5\xD0\xC6\xCA\xC0=5"},
                   "\xC7\xE0\xE4\xE5\xF0\xE6\xEA\xE0", "5"},
        LookupCase{"ValueKeepsLaterEquals", {"a==b=c"}, "a", "=b=c"},
        LookupCase{"NothingTrimmed", {"a = 1", "a= 1 "}, "a", " 1 "},
        LookupCase{"SpaceBeforeEqualsIsPartOfTheName", {"a =1"}, "a", ""},
        LookupCase{"LineWithoutEqualsNeverMatches", {"a", "a=2"}, "a", "2"},
        LookupCase{"EmptyValueStillWinsFirst", {"a=", "a=2"}, "a", ""},
        LookupCase{"EmptyNameMatchesOnlyLeadingEquals", {"x", "=v"}, "", "v"},
        LookupCase{"NoLine", {"ab=1"}, "a", ""}));

struct Utf8Case {
    const char* name;
    std::string utf8;
    bool valid;
    std::string cp1251;
};

void PrintTo(const Utf8Case& c, std::ostream* os) { *os << c.name; }

class Utf8ToCp1251 : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8ToCp1251, ConvertsEachCharacterOrMarksIt)
{
    EXPECT_EQ(text::isValidUtf8(GetParam().utf8), GetParam().valid);
    EXPECT_EQ(text::utf8ToCp1251(GetParam().utf8), GetParam().cp1251);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Utf8ToCp1251,
    ::testing::Values(
        Utf8Case{"Ascii", "COM3=9600\r\n", true, "COM3=9600\r\n"},
        // "Окно приёма"
        Utf8Case{"Cyrillic", "\xD0\x9E\xD0\xBA\xD0\xBD\xD0\xBE \xD0\xBF\xD1\x80\xD0\xB8\xD1\x91\xD0\xBC\xD0\xB0", true,
                 "\xCE\xEA\xED\xEE \xEF\xF0\xE8\xB8\xEC\xE0"},
        // "№ «Ђ» € ™", all in the upper half of the code page
        Utf8Case{"PunctuationAndRareLetters", "\xE2\x84\x96 \xC2\xAB\xD0\x82\xC2\xBB \xE2\x82\xAC \xE2\x84\xA2", true,
                 "\xB9 \xAB\x80\xBB \x88 \x99"},
        // "Ü ✓ 😀": letters the code page lacks, of two, three and four bytes
        Utf8Case{"CharactersOutsideTheCodePage", "\xC3\x9C \xE2\x9C\x93 \xF0\x9F\x98\x80", true, "? ? ?"},
        Utf8Case{"StrayContinuationByte", "a\x80" "b", false, "a?b"},
        Utf8Case{"TruncatedSequence", "a\xD0", false, "a?"},
        Utf8Case{"OverlongSlash", "\xC0\xAF", false, "??"},
        Utf8Case{"OverlongThreeBytes", "\xE0\x80\xAF", false, "???"},
        Utf8Case{"Surrogate", "\xED\xA0\x80", false, "???"},
        Utf8Case{"AboveTheLastCharacter", "\xF4\x90\x80\x80", false, "????"},
        // "Касса" as Windows-1251 bytes is no UTF-8
        Utf8Case{"Cp1251Text", "\xCA\xE0\xF1\xF1\xE0", false, "?????"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Cp1251Unicode, EveryCharacterOfTheCodePageFindsItsByteAgain)
{
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(text::cp1251OfUnicode(text::unicodeOfCp1251(static_cast<unsigned char>(b))),
                  std::optional<unsigned char>(static_cast<unsigned char>(b)))
            << "byte " << b;
    EXPECT_EQ(text::unicodeOfCp1251(0xC0), U'\u0410') << "А";
    EXPECT_EQ(text::unicodeOfCp1251(0xFF), U'\u044F') << "я";
    EXPECT_EQ(text::unicodeOfCp1251(0xB9), U'\u2116') << "№";
    EXPECT_EQ(text::cp1251OfUnicode(U'\u00DC'), std::nullopt) << "Ü";
}

} // namespace
