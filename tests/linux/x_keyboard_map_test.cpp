// Which key is pressed for a keysym, by a keyboard mapping given as rows.
// GoogleTest first: the X headers define None, a name it uses itself.
#include <gtest/gtest.h>
#include "platform/linux/x_keyboard_map.h"
#include <X11/keysym.h>

namespace {

constexpr int Columns = 4; // group 1 plain and shifted, group 2 plain and shifted
constexpr int FirstKeycode = 8;

// Keycodes 8 to 13 of a pc105 keyboard with a US and a Russian group.
const std::vector<KeySym> Pc105 = {
    XK_comma,  XK_less,    XK_Cyrillic_be, XK_Cyrillic_BE, // 8
    XK_less,   XK_greater, XK_bar,         XK_brokenbar,   // 9: the key beside the left Shift
    XK_KP_End, XK_KP_1,    XK_KP_End,      XK_KP_1,        // 10
    XK_a,      XK_A,       XK_Cyrillic_ef, XK_Cyrillic_EF, // 11
    NoSymbol,  NoSymbol,   NoSymbol,       NoSymbol,       // 12
    XK_1,      XK_exclam,  XK_1,           XK_quotedbl,    // 13
};

// The same without the key beside the left Shift (pc104).
const std::vector<KeySym> Pc104 = {
    XK_comma,  XK_less,    XK_Cyrillic_be, XK_Cyrillic_BE, // 8
    XK_KP_End, XK_KP_1,    XK_KP_End,      XK_KP_1,        // 9
    XK_a,      XK_A,       XK_Cyrillic_ef, XK_Cyrillic_EF, // 10
};

// One keysym a key: the plain level only.
const std::vector<KeySym> OneColumn = {XK_KP_End, XK_a};

struct MapCase {
    const char* name;
    const std::vector<KeySym>* mapping;
    int columns;
    KeySym keysym;
    std::optional<platform::x11::KeyPlace> key;
};

void PrintTo(const MapCase& c, std::ostream* os) { *os << c.name; }

class KeycodeCarrying : public ::testing::TestWithParam<MapCase> {};

TEST_P(KeycodeCarrying, IsTheKeyThatTypesIt)
{
    const MapCase& c = GetParam();
    EXPECT_EQ(platform::x11::keycodeCarrying(*c.mapping, c.columns, FirstKeycode, c.keysym), c.key);
}

constexpr std::nullopt_t NoKey = std::nullopt;
using Key = platform::x11::KeyPlace;

INSTANTIATE_TEST_SUITE_P(
    Rows, KeycodeCarrying,
    ::testing::Values(
        MapCase{"PlainLetter", &Pc105, Columns, XK_a, Key{11, false}},
        MapCase{"PlainDigit", &Pc105, Columns, XK_1, Key{13, false}},
        // The comma key has it shifted, and comes first.
        MapCase{"LessIsTheKeyBesideTheLeftShift", &Pc105, Columns, XK_less, Key{9, false}},
        MapCase{"LessOnlyShiftedIsNoKey", &Pc104, Columns, XK_less, NoKey},
        MapCase{"ShiftedLetterIsNoKey", &Pc105, Columns, XK_A, NoKey},
        MapCase{"ShiftedSignIsNoKey", &Pc105, Columns, XK_exclam, NoKey},
        MapCase{"KeypadDigitAtTheNumLockLevel", &Pc105, Columns, XK_KP_1, Key{10, true}},
        MapCase{"KeypadDigitWithoutThatLevel", &OneColumn, 1, XK_KP_1, NoKey},
        MapCase{"KeypadNavigation", &Pc105, Columns, XK_KP_End, Key{10, false}},
        MapCase{"SecondGroupIsNotSearched", &Pc105, Columns, XK_Cyrillic_ef, NoKey},
        MapCase{"NoSymbolIsNoKey", &Pc105, Columns, NoSymbol, NoKey},
        MapCase{"AbsentKeysym", &Pc105, Columns, XK_F1, NoKey},
        MapCase{"OneColumnPlainLetter", &OneColumn, 1, XK_a, Key{9, false}}));

} // namespace
