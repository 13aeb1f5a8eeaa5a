// Which X key each received byte stands for.
#include "keys/keysym_table.h"
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <cstdio>

namespace {

struct KeysymCase {
    std::uint8_t virtualKey;
    std::optional<std::uint32_t> keysym;
};

void PrintTo(const KeysymCase& c, std::ostream* os)
{
    char text[8];
    std::snprintf(text, sizeof(text), "0x%02X", c.virtualKey);
    *os << text;
}

class KeysymOfVirtualKey : public ::testing::TestWithParam<KeysymCase> {};

TEST_P(KeysymOfVirtualKey, IsTheKeyOfThatByte)
{
    EXPECT_EQ(keys::keysymOfVirtualKey(GetParam().virtualKey), GetParam().keysym);
}

constexpr std::nullopt_t NoKey = std::nullopt;

INSTANTIATE_TEST_SUITE_P(
    Digits, KeysymOfVirtualKey,
    ::testing::Values(KeysymCase{0x2F, NoKey}, KeysymCase{0x30, XK_0}, KeysymCase{0x35, XK_5},
                      KeysymCase{0x39, XK_9}, KeysymCase{0x3A, NoKey}));

INSTANTIATE_TEST_SUITE_P(
    LettersAreTheUnshiftedKeys, KeysymOfVirtualKey,
    ::testing::Values(KeysymCase{0x40, NoKey}, KeysymCase{0x41, XK_a}, KeysymCase{0x4D, XK_m},
                      KeysymCase{0x5A, XK_z}, KeysymCase{0x5B, NoKey},
                      // Lower-case ASCII bytes are other virtual keys, not letters.
                      KeysymCase{0x61, XK_KP_1}, KeysymCase{0x7A, XK_F11}));

INSTANTIATE_TEST_SUITE_P(
    Keypad, KeysymOfVirtualKey,
    ::testing::Values(KeysymCase{0x5F, NoKey}, KeysymCase{0x60, XK_KP_0}, KeysymCase{0x69, XK_KP_9},
                      KeysymCase{0x6A, XK_KP_Multiply}, KeysymCase{0x6B, XK_KP_Add},
                      KeysymCase{0x6C, XK_KP_Separator}, KeysymCase{0x6D, XK_KP_Subtract},
                      KeysymCase{0x6E, XK_KP_Decimal}, KeysymCase{0x6F, XK_KP_Divide}));

INSTANTIATE_TEST_SUITE_P(
    FunctionKeys, KeysymOfVirtualKey,
    ::testing::Values(KeysymCase{0x70, XK_F1}, KeysymCase{0x7B, XK_F12}, KeysymCase{0x7C, XK_F13},
                      KeysymCase{0x7F, XK_F16}, KeysymCase{0x87, XK_F24}, KeysymCase{0x88, NoKey}));

INSTANTIATE_TEST_SUITE_P(
    EditingAndControlKeys, KeysymOfVirtualKey,
    ::testing::Values(KeysymCase{0x08, XK_BackSpace}, KeysymCase{0x09, XK_Tab},
                      KeysymCase{0x0D, XK_Return}, KeysymCase{0x1B, XK_Escape},
                      KeysymCase{0x20, XK_space}, KeysymCase{0x21, XK_Prior}, KeysymCase{0x22, XK_Next},
                      KeysymCase{0x23, XK_End}, KeysymCase{0x24, XK_Home}, KeysymCase{0x25, XK_Left},
                      KeysymCase{0x26, XK_Up}, KeysymCase{0x27, XK_Right}, KeysymCase{0x28, XK_Down},
                      KeysymCase{0x2D, XK_Insert}, KeysymCase{0x2E, XK_Delete}));

INSTANTIATE_TEST_SUITE_P(
    Toggles, KeysymOfVirtualKey,
    ::testing::Values(KeysymCase{0x14, XK_Caps_Lock}, KeysymCase{0x90, XK_Num_Lock},
                      KeysymCase{0x91, XK_Scroll_Lock}, KeysymCase{0x92, NoKey}));

INSTANTIATE_TEST_SUITE_P(
    UsLayoutPunctuation, KeysymOfVirtualKey,
    ::testing::Values(KeysymCase{0xB9, NoKey}, KeysymCase{0xBA, XK_semicolon}, KeysymCase{0xBB, XK_equal},
                      KeysymCase{0xBC, XK_comma}, KeysymCase{0xBD, XK_minus}, KeysymCase{0xBE, XK_period},
                      KeysymCase{0xBF, XK_slash}, KeysymCase{0xC0, XK_grave}, KeysymCase{0xC1, NoKey},
                      KeysymCase{0xDA, NoKey}, KeysymCase{0xDB, XK_bracketleft},
                      KeysymCase{0xDC, XK_backslash}, KeysymCase{0xDD, XK_bracketright},
                      KeysymCase{0xDE, XK_apostrophe}, KeysymCase{0xDF, NoKey}, KeysymCase{0xE1, NoKey},
                      KeysymCase{0xE2, XK_less}, KeysymCase{0xE3, NoKey}));

INSTANTIATE_TEST_SUITE_P(
    BytesWithNoKey, KeysymOfVirtualKey,
    ::testing::Values(KeysymCase{0x00, NoKey}, KeysymCase{0x03, NoKey}, KeysymCase{0x0A, NoKey},
                      KeysymCase{0x0C, NoKey}, KeysymCase{0x10, NoKey}, KeysymCase{0x13, NoKey},
                      KeysymCase{0x29, NoKey}, KeysymCase{0x2C, NoKey}, KeysymCase{0x2F, NoKey},
                      KeysymCase{0xA0, NoKey}, KeysymCase{0xFF, NoKey}));

} // namespace
