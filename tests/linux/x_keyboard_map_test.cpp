// Which X keycode is pressed for a place on the keyboard, by a server's
// keymap given as rows, and the XKB names of the places.
// GoogleTest first: the X headers define None, a name it uses itself.
#include <gtest/gtest.h>
#include "keys/key_positions.h"
#include "platform/linux/x11/key_names.h"
#include "platform/linux/x11/keyboard_map.h"
#include <X11/XF86keysym.h>
#include <X11/keysym.h>
#include <linux/input-event-codes.h>
#include <fstream>
#include <map>
#include <regex>

namespace {

using platform::x11::ServerKeymap;

// A keymap numbered unlike evdev: AC01 (the A key) is keycode 20, and
// keycode 38, where evdev has AC01, is another key.
const ServerKeymap Renumbered{
    .firstKeycode = 20,
    .keys = {{"AC01", true, XK_a},                     // 20
             {"AE01", true, XK_1},                     // 21
             {"FK13", true, XF86XK_Tools},             // 22: starts a program on many desktops
             {"AC12", true, XK_backslash},             // 23: evdev's BKSL under its other name
             {"", true, XK_s},                         // 24
             {"RTRN", true, XK_Return},                // 25
             {"FK14", true, XK_F14},                   // 26
             {"ESC", false, NoSymbol},                 // 27: named, but nothing to type
             {"I129", true, XK_KP_Decimal}},           // 28
    .aliases = {{"BKSL", "AC12"}, {"KPPT", "I129"}, {"TLDE", "AE00"}},
    .hasNames = true};

// A server without XKB: no names, keycodes as evdev's from 8.
const ServerKeymap Unnamed{
    .firstKeycode = 8,
    .keys = std::vector<ServerKeymap::Key>(31, {"", true, XK_a}), // 8 to 38
    .aliases = {},
    .hasNames = false};

struct PlaceCase {
    const char* name;
    const ServerKeymap* keymap;
    std::uint16_t linuxKeyCode;
    std::optional<KeyCode> keycode;
};

void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

class KeycodeAt : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(KeycodeAt, IsTheKeyOfThatName)
{
    const PlaceCase& c = GetParam();
    EXPECT_EQ(platform::x11::keycodeAt(*c.keymap, c.linuxKeyCode), c.keycode);
}

constexpr std::nullopt_t NoKey = std::nullopt;

INSTANTIATE_TEST_SUITE_P(
    Rows, KeycodeAt,
    ::testing::Values(PlaceCase{"ByNameNotByNumber", &Renumbered, KEY_A, KeyCode{20}},
                      PlaceCase{"DigitByName", &Renumbered, KEY_1, KeyCode{21}},
                      PlaceCase{"ThroughAnAlias", &Renumbered, KEY_BACKSLASH, KeyCode{23}},
                      PlaceCase{"AliasOfAKeyTheKeymapLacks", &Renumbered, KEY_GRAVE, NoKey},
                      // Keycode 38 = KEY_S + 8 would be in range, but names are there: no guess.
                      PlaceCase{"NameMissingIsNoKey", &Renumbered, KEY_S, NoKey},
                      PlaceCase{"NamedKeyWithoutSymbolsIsNoKey", &Renumbered, KEY_ESC, NoKey},
                      PlaceCase{"PlaceWithoutAnXkbNameIsNoKey", &Renumbered, KEY_POWER, NoKey},
                      PlaceCase{"KeyAPcLacksTypingSomethingElseIsNoKey", &Renumbered, KEY_F13, NoKey},
                      PlaceCase{"KeyAPcLacksTypingItselfIsPressed", &Renumbered, KEY_F14, KeyCode{26}},
                      PlaceCase{"KeypadSeparatorKeyTypingAPointIsNoKey", &Renumbered, KEY_KPCOMMA, NoKey},
                      PlaceCase{"WithoutNamesEvdevNumbering", &Unnamed, KEY_A, KeyCode{38}},
                      PlaceCase{"WithoutNamesBeyondTheLastKeycode", &Unnamed, KEY_D, NoKey}));

struct NameCase {
    std::uint16_t linuxKeyCode;
    const char* xkbName;
    std::uint32_t onlyAsKeysym = 0;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.xkbName; }

class XkbKeyName : public ::testing::TestWithParam<NameCase> {};

TEST_P(XkbKeyName, IsEvdevsNameOfThatPlace)
{
    const auto key = platform::x11::xkbKeyOf(GetParam().linuxKeyCode);
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(key->name, GetParam().xkbName);
    EXPECT_EQ(key->onlyAsKeysym, GetParam().onlyAsKeysym);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, XkbKeyName,
    ::testing::Values(NameCase{KEY_ESC, "ESC"}, NameCase{KEY_1, "AE01"}, NameCase{KEY_0, "AE10"},
                      NameCase{KEY_MINUS, "AE11"}, NameCase{KEY_EQUAL, "AE12"}, NameCase{KEY_BACKSPACE, "BKSP"},
                      NameCase{KEY_TAB, "TAB"}, NameCase{KEY_Q, "AD01"}, NameCase{KEY_P, "AD10"},
                      NameCase{KEY_LEFTBRACE, "AD11"}, NameCase{KEY_RIGHTBRACE, "AD12"},
                      NameCase{KEY_ENTER, "RTRN"}, NameCase{KEY_A, "AC01"}, NameCase{KEY_L, "AC09"},
                      NameCase{KEY_SEMICOLON, "AC10"}, NameCase{KEY_APOSTROPHE, "AC11"},
                      NameCase{KEY_GRAVE, "TLDE"}, NameCase{KEY_BACKSLASH, "BKSL"}, NameCase{KEY_Z, "AB01"},
                      NameCase{KEY_M, "AB07"}, NameCase{KEY_COMMA, "AB08"}, NameCase{KEY_DOT, "AB09"},
                      NameCase{KEY_SLASH, "AB10"}, NameCase{KEY_SPACE, "SPCE"}, NameCase{KEY_CAPSLOCK, "CAPS"},
                      NameCase{KEY_F1, "FK01"}, NameCase{KEY_F10, "FK10"}, NameCase{KEY_F11, "FK11"},
                      NameCase{KEY_F12, "FK12"}, NameCase{KEY_F13, "FK13", XK_F13}, NameCase{KEY_F14, "FK14", XK_F14}, NameCase{KEY_F24, "FK24", XK_F24},
                      NameCase{KEY_NUMLOCK, "NMLK"}, NameCase{KEY_SCROLLLOCK, "SCLK"},
                      NameCase{KEY_KP7, "KP7"}, NameCase{KEY_KP0, "KP0"}, NameCase{KEY_KPDOT, "KPDL"},
                      NameCase{KEY_KPMINUS, "KPSU"}, NameCase{KEY_KPPLUS, "KPAD"},
                      NameCase{KEY_KPASTERISK, "KPMU"}, NameCase{KEY_KPSLASH, "KPDV"},
                      NameCase{KEY_KPCOMMA, "I129", XK_KP_Separator}, NameCase{KEY_102ND, "LSGT"}, NameCase{KEY_HOME, "HOME"},
                      NameCase{KEY_UP, "UP"}, NameCase{KEY_PAGEUP, "PGUP"}, NameCase{KEY_LEFT, "LEFT"},
                      NameCase{KEY_RIGHT, "RGHT"}, NameCase{KEY_END, "END"}, NameCase{KEY_DOWN, "DOWN"},
                      NameCase{KEY_PAGEDOWN, "PGDN"}, NameCase{KEY_INSERT, "INS"},
                      NameCase{KEY_DELETE, "DELE"}));

// xkeyboard-config's evdev keycodes on this machine: name to keycode, its
// aliases resolved.
std::map<std::string, int> evdevKeycodes()
{
    std::ifstream file("/usr/share/X11/xkb/keycodes/evdev");
    std::map<std::string, int> keycodes;
    std::map<std::string, std::string> aliases;
    const std::regex key(R"(^\s*<([^>]+)>\s*=\s*(\d+)\s*;)");
    const std::regex alias(R"(^\s*alias\s+<([^>]+)>\s*=\s*<([^>]+)>\s*;)");
    std::smatch match;
    for (std::string line; std::getline(file, line);) {
        if (std::regex_search(line, match, key)) keycodes[match[1]] = std::stoi(match[2]);
        else if (std::regex_search(line, match, alias)) aliases[match[1]] = match[2];
    }
    for (const auto& [name, real] : aliases)
        if (keycodes.count(real) != 0 && keycodes.count(name) == 0) keycodes[name] = keycodes[real];
    return keycodes;
}

// Every place a byte can press has a name, and evdev gives that name the
// keycode of the place.
TEST(XkbKeyNames, AgreeWithTheEvdevKeycodesForEveryPlaceAByteCanPress)
{
    const auto evdev = evdevKeycodes();
    ASSERT_FALSE(evdev.empty()) << "no /usr/share/X11/xkb/keycodes/evdev";
    for (int virtualKey = 0; virtualKey < 256; ++virtualKey) {
        const auto position = keys::keyPositionOf(static_cast<std::uint8_t>(virtualKey));
        if (!position) continue;
        const auto key = platform::x11::xkbKeyOf(position->code);
        ASSERT_TRUE(key.has_value()) << "virtual key " << virtualKey << " at " << position->code;
        const auto found = evdev.find(std::string(key->name));
        ASSERT_NE(found, evdev.end()) << key->name;
        EXPECT_EQ(found->second, position->code + 8) << key->name;
    }
}

} // namespace
