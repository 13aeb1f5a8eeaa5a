// The text mode's characters as a Windows edit control receives them,
// WM_CHAR by WM_CHAR, in the keyboard layout of the session and with Caps
// Lock off and on.
#include "platform/win32/desktop.h"
#include "tests/win/lock_keys.h"
#include "tests/win/target_process.h"
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace {

using platform::win32::Win32Desktop;

struct TextCase {
    const char* name;
    std::u32string typed;
    std::u32string received; // the WM_CHARs, in order
};

std::u32string everyPrintableWindows1251Character()
{
    // The code page's printable characters, 0x98 being none.
    std::string bytes;
    for (int byte = 0x20; byte <= 0xFF; ++byte)
        if (byte != 0x7F && byte != 0x98) bytes += static_cast<char>(byte);
    std::wstring wide(bytes.size(), L'\0');
    wide.resize(static_cast<std::size_t>(MultiByteToWideChar(1251, MB_ERR_INVALID_CHARS, bytes.data(),
                                                             static_cast<int>(bytes.size()), wide.data(),
                                                             static_cast<int>(wide.size()))));
    return std::u32string(wide.begin(), wide.end());
}

const std::u32string MarkingCode = U"0104600439931256215Ue;#\"%/+=\x1D" U"93Ab1c\r";

std::vector<TextCase> textCases()
{
    return {
        // A GS1 DataMatrix marking code: GS between its fields, one Enter.
        {"MarkingCode", MarkingCode, MarkingCode},
        {"Cyrillic", U"Съешь ещё этих мягких булок, ЁЖ! №5\r", U"Съешь ещё этих мягких булок, ЁЖ! №5\r"},
        {"EveryPrintableWindows1251Character", everyPrintableWindows1251Character(),
         everyPrintableWindows1251Character()},
        {"TabAndEnter", U"a\tb\r", U"a\tb\r"},
    };
}

struct TextParam {
    TextCase text;
    bool capsLock;
};

void PrintTo(const TextParam& param, std::ostream* out)
{
    *out << param.text.name << (param.capsLock ? ", Caps Lock on" : ", Caps Lock off");
}

std::string paramName(const ::testing::TestParamInfo<TextParam>& info)
{
    return std::string(info.param.text.name) + (info.param.capsLock ? "_CapsLockOn" : "_CapsLockOff");
}

std::vector<TextParam> textParams()
{
    std::vector<TextParam> params;
    for (const TextCase& text : textCases())
        for (const bool capsLock : {false, true}) params.push_back({text, capsLock});
    return params;
}

std::u32string received(const wintest::TargetWindow& target)
{
    std::u32string text;
    for (const int code : target.codes("char")) text += static_cast<char32_t>(code);
    return text;
}

class TextTyping : public ::testing::TestWithParam<TextParam> {};

TEST_P(TextTyping, TheEditControlReceivesExactlyTheCharactersAndNoKeyStaysDown)
{
    const TextParam& param = GetParam();
    wintest::TargetWindow target(L"Text Target", wintest::TargetWindow::Behaviour::HasEditControl);
    SetForegroundWindow(target.window());
    wintest::pumpMessages(200);
    const wintest::LockState caps(VK_CAPITAL, param.capsLock);
    ASSERT_TRUE(caps.reached());
    Win32Desktop desktop;

    for (const char32_t character : param.text.typed) {
        ASSERT_TRUE(desktop.canTypeCharacter(character)) << std::hex << unsigned(character);
        ASSERT_TRUE(desktop.typeCharacter(character)) << std::hex << unsigned(character);
    }

    EXPECT_TRUE(target.waitForCount("char", param.text.received.size(), 20000));
    wintest::pumpMessages(300);
    const std::u32string got = received(target);
    EXPECT_EQ(got.size(), param.text.received.size());
    for (std::size_t i = 0; i < std::min(got.size(), param.text.received.size()); ++i)
        if (got[i] != param.text.received[i]) {
            ADD_FAILURE() << "character " << i << ": received U+" << std::hex << unsigned(got[i]) << ", typed U+"
                          << unsigned(param.text.received[i]);
            break;
        }
    // Every key that went down came up again (Caps Lock's own press too).
    std::map<int, int> held;
    for (const wintest::TargetEvent& event : target.events()) {
        if (event.name == "keydown") ++held[event.code];
        if (event.name == "keyup") --held[event.code];
    }
    for (const auto& [key, count] : held) EXPECT_EQ(count, 0) << "key 0x" << std::hex << key;
    for (const int key : {VK_SHIFT, VK_CONTROL, VK_MENU})
        EXPECT_EQ(GetAsyncKeyState(key) & 0x8000, 0) << "key 0x" << std::hex << key << " held";
}

INSTANTIATE_TEST_SUITE_P(Layout, TextTyping, ::testing::ValuesIn(textParams()), paramName);

// Characters typed by their key carry its scan code, as remote sessions
// and web tills read them; Shift goes down before the key and up after it.
// A character the layout lacks goes as Unicode (VK_PACKET, the character's
// low byte in the scan code's place). The cases of the layout in front run.
struct KeySequenceCase {
    WORD language;
    char32_t character;
    std::vector<std::string> events; // "<event> <code> <scan code>"
};

const KeySequenceCase KeySequences[] = {
    {LANG_ENGLISH, U'q', {"keydown 0x51 0x10", "char 0x71", "keyup 0x51 0x10"}},
    {LANG_ENGLISH, U'Q', {"keydown 0x10 0x2A", "keydown 0x51 0x10", "char 0x51", "keyup 0x51 0x10", "keyup 0x10 0x2A"}},
    {LANG_ENGLISH, U'"', {"keydown 0x10 0x2A", "keydown 0xDE 0x28", "char 0x22", "keyup 0xDE 0x28", "keyup 0x10 0x2A"}},
    // Windows' own US layout has GS as Ctrl+]; Wine's has it on no key.
    {LANG_ENGLISH, 0x1D, {"keydown 0xE7 0x1D", "char 0x1D", "keyup 0xE7 0x1D"}},
    {LANG_ENGLISH, U'ф', {"keydown 0xE7 0x44", "char 0x444", "keyup 0xE7 0x44"}},
    {LANG_RUSSIAN, U'ф', {"keydown 0x41 0x1E", "char 0x444", "keyup 0x41 0x1E"}},
    {LANG_RUSSIAN, U'Ф', {"keydown 0x10 0x2A", "keydown 0x41 0x1E", "char 0x424", "keyup 0x41 0x1E", "keyup 0x10 0x2A"}},
    {LANG_RUSSIAN, U'q', {"keydown 0xE7 0x71", "char 0x71", "keyup 0xE7 0x71"}},
};

TEST(TextKeys, ACharacterOnTheLayoutIsTypedByItsKeyAndOneOffItAsUnicode)
{
    wintest::TargetWindow target(L"Sequence Target", wintest::TargetWindow::Behaviour::HasEditControl);
    SetForegroundWindow(target.window());
    wintest::pumpMessages(200);
    const wintest::LockState caps(VK_CAPITAL, false);
    ASSERT_TRUE(caps.reached());
    wintest::pumpMessages(200);
    // Wine names every layout English: a layout with the letter ф is the
    // Russian one.
    const WORD language = VkKeyScanW(L'ф') == -1 ? LANG_ENGLISH : LANG_RUSSIAN;
    Win32Desktop desktop;
    int ran = 0;
    for (const KeySequenceCase& c : KeySequences) {
        if (c.language != language) continue;
        ++ran;
        const std::size_t before = target.events().size();
        const std::size_t characters = target.codes("char").size();
        ASSERT_TRUE(desktop.typeCharacter(c.character));
        ASSERT_TRUE(target.waitForCount("char", characters + 1));
        wintest::pumpMessages(200);
        std::vector<std::string> seen;
        const auto events = target.events();
        for (std::size_t i = before; i < events.size(); ++i) {
            char line[64];
            if (events[i].scanCode >= 0)
                std::snprintf(line, sizeof line, "%s 0x%02X 0x%02X", events[i].name.c_str(), events[i].code,
                              events[i].scanCode);
            else
                std::snprintf(line, sizeof line, "%s 0x%02X", events[i].name.c_str(), events[i].code);
            seen.push_back(line);
        }
        EXPECT_EQ(seen, c.events) << "U+" << std::hex << unsigned(c.character);
    }
    EXPECT_GT(ran, 0) << "no cases for the layout in front, language 0x" << std::hex << language;
}

TEST(TextKeys, OnlyEnterTabAndTheGroupSeparatorOfTheControlCharactersAreTyped)
{
    struct Case {
        char32_t character;
        bool typed;
    };
    const Case cases[] = {
        {U'\r', true},  {U'\t', true},   {0x1D, true},    {U'\n', false}, {0x00, false},
        {0x01, false},  {0x1B, false},   {0x7F, false},   {U' ', true},   {U'~', true},
        {U'ф', true},   {U'€', true},    {U'№', true},    {0xA0, true},
    };
    Win32Desktop desktop;
    for (const Case& c : cases)
        EXPECT_EQ(desktop.canTypeCharacter(c.character), c.typed) << "U+" << std::hex << unsigned(c.character);
}

} // namespace
