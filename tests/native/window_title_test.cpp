// X window titles (UTF-8, or Latin-1 in WM_NAME) against Windows-1251 settings.
#include "text/window_title.h"
#include <gtest/gtest.h>

namespace {

struct TitleCase {
    const char* name;
    std::string windowTitle;
    std::string setting; // Windows-1251
    bool matches;
};

void PrintTo(const TitleCase& c, std::ostream* os) { *os << c.name; }

class Utf8Title : public ::testing::TestWithParam<TitleCase> {};

TEST_P(Utf8Title, MatchesTheSettingOrNot)
{
    EXPECT_EQ(text::titleMatches(GetParam().windowTitle, GetParam().setting), GetParam().matches);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Utf8Title,
    ::testing::Values(
        TitleCase{"CyrillicInUpperCase", "Касса №1 — Frontol", "\xCA\xC0\xD1\xD1\xC0 \xB9" "1 \x97 FRONTOL", true},
        TitleCase{"CyrillicInLowerCaseWithYo", "АТОЛ: Кассир Ёлкина",
                  "\xE0\xF2\xEE\xEB: \xEA\xE0\xF1\xF1\xE8\xF0 \xB8\xEB\xEA\xE8\xED\xE0", true},
        TitleCase{"UkrainianGhe", "Ґанок", "\xB4\xE0\xED\xEE\xEA", true},
        TitleCase{"EuroSignTheCodePageHolds", "Kasse €", "KASSE \x88", true},
        TitleCase{"QuestionMarkOfTheTitleItself", "Что?", "\xD7\xD2\xCE?", true},
        TitleCase{"PrefixOfTheTitle", "Касса №1 — Frontol", "\xCA\xC0\xD1\xD1\xC0 \xB9" "1", false},
        TitleCase{"TitleIsPrefixOfTheSetting", "Касса", "\xCA\xE0\xF1\xF1\xE0 \xB9" "1", false},
        TitleCase{"OtherDigit", "Касса №2", "\xEA\xE0\xF1\xF1\xE0 \xB9" "1", false},
        TitleCase{"CheckMarkOutsideTheCodePage", "Касса ✓", "\xCA\xE0\xF1\xF1\xE0 ?", false},
        TitleCase{"LatinLetterOutsideTheCodePage", "Café", "CAF?", false},
        TitleCase{"OutsideCharacterBesideARealQuestionMark", "a✓?", "a??", false},
        TitleCase{"OverlongUtf8", "Kasse \xC0\xAF", "Kasse ?", false},
        TitleCase{"CutUtf8Sequence", "Kasse \xD0", "Kasse ?", false},
        TitleCase{"StrayByte", "\xFF", "?", false},
        TitleCase{"EmptySettingFindsNoUntitledWindow", "", "", false},
        TitleCase{"EmptyTitle", "", "A", false}));

class Latin1Title : public ::testing::TestWithParam<TitleCase> {};

TEST_P(Latin1Title, MatchesTheSettingOrNot)
{
    EXPECT_EQ(text::latin1TitleMatches(GetParam().windowTitle, GetParam().setting), GetParam().matches);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Latin1Title,
    ::testing::Values(
        TitleCase{"AsciiInOtherCase", "Notepad", "NOTEPAD", true},
        TitleCase{"CopyrightSignTheCodePageHolds", "\xA9 Till", "\xA9 TILL", true},
        TitleCase{"GuillemetsAndDegree", "\xAB" "5\xB0\xBB", "\xAB" "5\xB0\xBB", true},
        // 0xE9 is é in Latin-1 but й in Windows-1251.
        TitleCase{"SameByteOtherLetter", "Caf\xE9", "Caf\xE9", false},
        TitleCase{"LetterOutsideTheCodePage", "Caf\xE9", "CAF?", false},
        TitleCase{"LatinAIsNotCyrillicA", "\xC0", "\xC0", false},
        TitleCase{"Prefix", "Notepad", "Note", false},
        TitleCase{"EmptySettingFindsNoUntitledWindow", "", "", false}));

TEST(ShownLatin1Title, KeepsWhatTheCodePageHoldsAndMarksTheRest)
{
    EXPECT_EQ(text::latin1ToCp1251("Caf\xE9 \xA9 \xB5"), "Caf? \xA9 \xB5");
}

struct ExactCase {
    const char* name;
    std::string utf8;
    std::optional<std::string> cp1251;
};

void PrintTo(const ExactCase& c, std::ostream* os) { *os << c.name; }

class Utf8ToCp1251Exactly : public ::testing::TestWithParam<ExactCase> {};

TEST_P(Utf8ToCp1251Exactly, GivesTheSameCharactersOrNone)
{
    EXPECT_EQ(text::cp1251OfUtf8Exactly(GetParam().utf8), GetParam().cp1251);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Utf8ToCp1251Exactly,
    ::testing::Values(ExactCase{"Cyrillic", "Ёж №5", "\xA8\xE6 \xB9" "5"},
                      ExactCase{"QuestionMarks", "??", "??"},
                      ExactCase{"Outside", "ẞ", std::nullopt},
                      ExactCase{"Surrogate", "\xED\xA0\x80", std::nullopt}));

} // namespace
