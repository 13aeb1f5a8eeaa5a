// Which key of the keyboard each received byte presses, by its place: the
// codes come from the kernel's own header, not from the table under test.
#include "keys/key_positions.h"
#include <X11/keysym.h>
#include <linux/input-event-codes.h>
#include <gtest/gtest.h>
#include <cstdio>

namespace {

using keys::KeyPosition;

struct PositionCase {
    std::uint8_t virtualKey;
    std::optional<KeyPosition> position;
};

void PrintTo(const PositionCase& c, std::ostream* os)
{
    char text[8];
    std::snprintf(text, sizeof(text), "0x%02X", c.virtualKey);
    *os << text;
}

class KeyPositionOf : public ::testing::TestWithParam<PositionCase> {};

TEST_P(KeyPositionOf, IsThePlaceOfThatKey)
{
    const auto position = keys::keyPositionOf(GetParam().virtualKey);
    ASSERT_EQ(position.has_value(), GetParam().position.has_value());
    if (!position) return;
    EXPECT_EQ(position->code, GetParam().position->code);
    EXPECT_EQ(position->needsNumLock, GetParam().position->needsNumLock);
}

constexpr std::nullopt_t NoKey = std::nullopt;
constexpr KeyPosition key(std::uint16_t code) { return KeyPosition{code, false}; }
constexpr KeyPosition withNumLock(std::uint16_t code) { return KeyPosition{code, true}; }

INSTANTIATE_TEST_SUITE_P(
    DigitRow, KeyPositionOf,
    ::testing::Values(PositionCase{0x2F, NoKey}, PositionCase{0x30, key(KEY_0)}, PositionCase{0x31, key(KEY_1)},
                      PositionCase{0x35, key(KEY_5)}, PositionCase{0x39, key(KEY_9)}, PositionCase{0x3A, NoKey}));

INSTANTIATE_TEST_SUITE_P(
    LettersByTheirUsPlace, KeyPositionOf,
    ::testing::Values(PositionCase{0x40, NoKey}, PositionCase{0x41, key(KEY_A)}, PositionCase{0x42, key(KEY_B)},
                      PositionCase{0x43, key(KEY_C)}, PositionCase{0x46, key(KEY_F)}, PositionCase{0x49, key(KEY_I)},
                      PositionCase{0x4D, key(KEY_M)}, PositionCase{0x4E, key(KEY_N)}, PositionCase{0x50, key(KEY_P)},
                      PositionCase{0x51, key(KEY_Q)}, PositionCase{0x57, key(KEY_W)}, PositionCase{0x59, key(KEY_Y)},
                      PositionCase{0x5A, key(KEY_Z)}, PositionCase{0x5B, NoKey}));

INSTANTIATE_TEST_SUITE_P(
    KeypadDigitsAndPointNeedNumLock, KeyPositionOf,
    ::testing::Values(PositionCase{0x60, withNumLock(KEY_KP0)}, PositionCase{0x61, withNumLock(KEY_KP1)},
                      PositionCase{0x62, withNumLock(KEY_KP2)}, PositionCase{0x63, withNumLock(KEY_KP3)},
                      PositionCase{0x64, withNumLock(KEY_KP4)}, PositionCase{0x65, withNumLock(KEY_KP5)},
                      PositionCase{0x66, withNumLock(KEY_KP6)}, PositionCase{0x67, withNumLock(KEY_KP7)},
                      PositionCase{0x68, withNumLock(KEY_KP8)}, PositionCase{0x69, withNumLock(KEY_KP9)},
                      PositionCase{0x6E, withNumLock(KEY_KPDOT)}));

INSTANTIATE_TEST_SUITE_P(
    KeypadOperators, KeyPositionOf,
    ::testing::Values(PositionCase{0x6A, key(KEY_KPASTERISK)}, PositionCase{0x6B, key(KEY_KPPLUS)},
                      PositionCase{0x6C, key(KEY_KPCOMMA)}, PositionCase{0x6D, key(KEY_KPMINUS)},
                      PositionCase{0x6F, key(KEY_KPSLASH)}));

INSTANTIATE_TEST_SUITE_P(
    FunctionKeys, KeyPositionOf,
    ::testing::Values(PositionCase{0x70, key(KEY_F1)}, PositionCase{0x79, key(KEY_F10)},
                      PositionCase{0x7A, key(KEY_F11)}, PositionCase{0x7B, key(KEY_F12)},
                      PositionCase{0x7C, key(KEY_F13)}, PositionCase{0x80, key(KEY_F17)},
                      PositionCase{0x87, key(KEY_F24)}, PositionCase{0x88, NoKey}));

INSTANTIATE_TEST_SUITE_P(
    EditingAndControlKeys, KeyPositionOf,
    ::testing::Values(PositionCase{0x08, key(KEY_BACKSPACE)}, PositionCase{0x09, key(KEY_TAB)},
                      PositionCase{0x0D, key(KEY_ENTER)}, PositionCase{0x1B, key(KEY_ESC)},
                      PositionCase{0x20, key(KEY_SPACE)}, PositionCase{0x21, key(KEY_PAGEUP)},
                      PositionCase{0x22, key(KEY_PAGEDOWN)}, PositionCase{0x23, key(KEY_END)},
                      PositionCase{0x24, key(KEY_HOME)}, PositionCase{0x25, key(KEY_LEFT)},
                      PositionCase{0x26, key(KEY_UP)}, PositionCase{0x27, key(KEY_RIGHT)},
                      PositionCase{0x28, key(KEY_DOWN)}, PositionCase{0x2D, key(KEY_INSERT)},
                      PositionCase{0x2E, key(KEY_DELETE)}));

INSTANTIATE_TEST_SUITE_P(
    Toggles, KeyPositionOf,
    ::testing::Values(PositionCase{0x14, key(KEY_CAPSLOCK)}, PositionCase{0x90, key(KEY_NUMLOCK)},
                      PositionCase{0x91, key(KEY_SCROLLLOCK)}, PositionCase{0x92, NoKey}));

INSTANTIATE_TEST_SUITE_P(
    OemKeysAtTheirUsPlaces, KeyPositionOf,
    ::testing::Values(PositionCase{0xB9, NoKey}, PositionCase{0xBA, key(KEY_SEMICOLON)},
                      PositionCase{0xBB, key(KEY_EQUAL)}, PositionCase{0xBC, key(KEY_COMMA)},
                      PositionCase{0xBD, key(KEY_MINUS)}, PositionCase{0xBE, key(KEY_DOT)},
                      PositionCase{0xBF, key(KEY_SLASH)}, PositionCase{0xC0, key(KEY_GRAVE)},
                      PositionCase{0xC1, NoKey}, PositionCase{0xDA, NoKey}, PositionCase{0xDB, key(KEY_LEFTBRACE)},
                      PositionCase{0xDC, key(KEY_BACKSLASH)}, PositionCase{0xDD, key(KEY_RIGHTBRACE)},
                      PositionCase{0xDE, key(KEY_APOSTROPHE)}, PositionCase{0xDF, NoKey},
                      PositionCase{0xE1, NoKey}, PositionCase{0xE2, key(KEY_102ND)}, PositionCase{0xE3, NoKey}));

INSTANTIATE_TEST_SUITE_P(
    BytesWithNoKey, KeyPositionOf,
    ::testing::Values(PositionCase{0x00, NoKey}, PositionCase{0x03, NoKey}, PositionCase{0x0A, NoKey},
                      PositionCase{0x0C, NoKey}, PositionCase{0x10, NoKey}, PositionCase{0x13, NoKey},
                      PositionCase{0x29, NoKey}, PositionCase{0x2C, NoKey}, PositionCase{0xA0, NoKey},
                      PositionCase{0xFF, NoKey}));

// The keys a PC keyboard lacks carry their own keysym; a Wayland path,
// which cannot see what its keymap puts at their places (XF86Tools, the
// launch keys, the microphone mute, the touchpad keys), presses none of them
// and every other key as keyPositionOf places it.
struct UnseenCase {
    std::uint8_t virtualKey;
    std::uint32_t ownKeysym;
    bool pressedUnseen;
};

void PrintTo(const UnseenCase& c, std::ostream* os) { PrintTo(PositionCase{c.virtualKey, {}}, os); }

class KeyPositionUnseen : public ::testing::TestWithParam<UnseenCase> {};

TEST_P(KeyPositionUnseen, PressesOnlyTheKeysOfAPcKeyboard)
{
    const auto seen = keys::keyPositionOf(GetParam().virtualKey);
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(seen->ownKeysym, GetParam().ownKeysym);
    EXPECT_EQ(keys::ownKeysymAt(seen->code), GetParam().ownKeysym);
    const auto unseen = keys::keyPositionUnseen(GetParam().virtualKey);
    EXPECT_EQ(unseen.has_value(), GetParam().pressedUnseen);
    if (unseen) EXPECT_EQ(*unseen, *seen);
}

INSTANTIATE_TEST_SUITE_P(
    KeysAPcKeyboardLacks, KeyPositionUnseen,
    ::testing::Values(UnseenCase{0x6C, XK_KP_Separator, false}, UnseenCase{0x7C, XK_F13, false},
                      UnseenCase{0x7D, XK_F14, false}, UnseenCase{0x7E, XK_F15, false},
                      UnseenCase{0x7F, XK_F16, false}, UnseenCase{0x80, XK_F17, false},
                      UnseenCase{0x81, XK_F18, false}, UnseenCase{0x82, XK_F19, false},
                      UnseenCase{0x83, XK_F20, false}, UnseenCase{0x84, XK_F21, false},
                      UnseenCase{0x85, XK_F22, false}, UnseenCase{0x86, XK_F23, false},
                      UnseenCase{0x87, XK_F24, false}));

INSTANTIATE_TEST_SUITE_P(
    KeysAroundThem, KeyPositionUnseen,
    ::testing::Values(UnseenCase{0x6B, 0, true}, UnseenCase{0x6D, 0, true}, UnseenCase{0x6E, 0, true},
                      UnseenCase{0x7B, 0, true}, UnseenCase{0x70, 0, true}, UnseenCase{0x41, 0, true},
                      UnseenCase{0x60, 0, true}, UnseenCase{0x0D, 0, true}));

TEST(KeyPositionUnseen, NoKeyStaysNoKey)
{
    for (const std::uint8_t virtualKey : {0x00, 0x07, 0x88, 0xFF})
        EXPECT_FALSE(keys::keyPositionUnseen(virtualKey).has_value()) << int(virtualKey);
}

} // namespace
