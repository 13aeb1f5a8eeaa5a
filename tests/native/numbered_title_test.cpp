// The number a window manager adds to a second window of one title.
#include "text/numbered_title.h"
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

struct NumberCase {
    const char* name;
    std::string caption;                // UTF-8, as KWin shows it
    std::optional<std::string> without; // none: no number to take off
};

void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.name; }

class WindowNumber : public ::testing::TestWithParam<NumberCase> {};

TEST_P(WindowNumber, ComesOffTheCaption)
{
    const auto without = text::withoutWindowNumber(GetParam().caption);
    EXPECT_EQ(without ? std::optional<std::string>(*without) : std::nullopt, GetParam().without);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, WindowNumber,
    ::testing::Values(
        NumberCase{"SecondWaylandWindow", "Касса 1 <2>", "Касса 1"},
        NumberCase{"SecondX11WindowWithItsMark", "Касса 1 <2>\u200E", "Касса 1"},
        NumberCase{"TwelfthWindow", "Касса 1 <12>", "Касса 1"},
        NumberCase{"OnlyTheLastNumberComesOff", "Касса <2> <3>", "Касса <2>"},
        NumberCase{"NumberAlone", " <2>", ""},
        NumberCase{"PlainTitle", "Касса 1", std::nullopt},
        NumberCase{"NumberInsideTheTitle", "Касса <2> 1", std::nullopt},
        NumberCase{"NoSpaceBeforeIt", "Касса 1<2>", std::nullopt},
        NumberCase{"NoDigits", "Касса 1 <>", std::nullopt},
        NumberCase{"NotANumber", "Касса 1 <2a>", std::nullopt},
        NumberCase{"HostNotNumber", "Касса 1 <@till>\u200E", std::nullopt},
        NumberCase{"MarkWithoutNumber", "Касса 1\u200E", std::nullopt},
        NumberCase{"TwoMarks", "Касса 1 <2>\u200E\u200E", std::nullopt},
        NumberCase{"MarkBeforeTheNumber", "Касса 1\u200E <2>", "Касса 1\u200E"},
        NumberCase{"Empty", "", std::nullopt}));

} // namespace
