// The text mode: each byte typed as the Windows-1251 character it encodes.
#include "relay/received_data_relay.h"
#include "tests/native/relay_doubles.h"
#include "tests/native/relay_texts.h"
#include <gtest/gtest.h>
#include <algorithm>

namespace {

using fakes::Timeline;

class TextMode : public fakes::RelayDoubles {
protected:
    relay::ScanRelay relay{settings, status, desktop, notice};

    void SetUp() override { settings.characters = true; }

    void read(const std::string& bytes)
    {
        relay.received(reinterpret_cast<const std::uint8_t*>(bytes.data()), static_cast<std::uint32_t>(bytes.size()));
    }

    Timeline typed() const
    {
        Timeline found;
        for (const std::string& entry : timeline)
            if (entry.rfind("char ", 0) == 0 || entry.rfind("key ", 0) == 0) found.push_back(entry);
        return found;
    }
};

// A GS1 DataMatrix code as a scanner sends it: lower-case letters,
// punctuation that has no key of its own code, GS between the fields, and
// a CR LF suffix that gives one Enter.
TEST_F(TextMode, TypesAMarkingCodeCharacterByCharacter)
{
    read("215Ue;#\"%/+=\x1D" "93Ab\r\n");

    EXPECT_EQ(typed(), (Timeline{"char U+0032", "char U+0031", "char U+0035", "char U+0055", "char U+0065",
                                 "char U+003B", "char U+0023", "char U+0022", "char U+0025", "char U+002F",
                                 "char U+002B", "char U+003D", "char U+001D", "char U+0039", "char U+0033",
                                 "char U+0041", "char U+0062", "char U+000D"}));
    EXPECT_EQ(std::count(timeline.begin(), timeline.end(), "pause 30"), 18) << "one pause a character, none for LF";
}

TEST_F(TextMode, EachByteIsItsWindows1251Character)
{
    struct Row {
        std::string bytes;
        Timeline typed;
    };
    const Row rows[] = {
        {"\xA8\xE6\xE8\xEA", {"char U+0401", "char U+0436", "char U+0438", "char U+043A"}}, // "Ёжик"
        {"\xC0\xDF\xE0\xFF", {"char U+0410", "char U+042F", "char U+0430", "char U+044F"}}, // "АЯая"
        {"\x88\xB9\xA0\x7C", {"char U+20AC", "char U+2116", "char U+00A0", "char U+007C"}}, // "€№", NBSP, "|"
        {"\t \x7E", {"char U+0009", "char U+0020", "char U+007E"}},
        // Control bytes, DEL and 0x98, which holds no letter, are not pressed.
        {"\x01\x02\x03\x04\x1B\x0A\x7F\x98", {}},
        // In the key mode Shift, Ctrl and the Windows key; here two control
        // bytes and a bracket.
        {"\x10\x11\x5B", {"char U+005B"}},
    };
    for (const Row& row : rows) {
        timeline.clear();
        desktop.advanceClock(1000);
        read(row.bytes);
        EXPECT_EQ(typed(), row.typed) << ::testing::PrintToString(row.bytes);
    }
}

// "Сканированный текст не передан: символ «Ж» нельзя набрать в текущей
// раскладке клавиатуры."
const std::string NoZhe =
    "balloon 'Tavrino' '\xD1\xEA\xE0\xED\xE8\xF0\xEE\xE2\xE0\xED\xED\xFB\xE9 \xF2\xE5\xEA\xF1\xF2 \xED\xE5 "
    "\xEF\xE5\xF0\xE5\xE4\xE0\xED: \xF1\xE8\xEC\xE2\xEE\xEB \xAB\xC6\xBB \xED\xE5\xEB\xFC\xE7\xFF "
    "\xED\xE0\xE1\xF0\xE0\xF2\xFC \xE2 \xF2\xE5\xEA\xF3\xF9\xE5\xE9 \xF0\xE0\xF1\xEA\xEB\xE0\xE4\xEA\xE5 "
    "\xEA\xEB\xE0\xE2\xE8\xE0\xF2\xF3\xF0\xFB.'";
// "Сканированный текст не передан: символ «0x1D» нельзя набрать в текущей
// раскладке клавиатуры."
const std::string NoGroupSeparator =
    "balloon 'Tavrino' '\xD1\xEA\xE0\xED\xE8\xF0\xEE\xE2\xE0\xED\xED\xFB\xE9 \xF2\xE5\xEA\xF1\xF2 \xED\xE5 "
    "\xEF\xE5\xF0\xE5\xE4\xE0\xED: \xF1\xE8\xEC\xE2\xEE\xEB \xAB" "0x1D\xBB \xED\xE5\xEB\xFC\xE7\xFF "
    "\xED\xE0\xE1\xF0\xE0\xF2\xFC \xE2 \xF2\xE5\xEA\xF3\xF9\xE5\xE9 \xF0\xE0\xF1\xEA\xEB\xE0\xE4\xEA\xE5 "
    "\xEA\xEB\xE0\xE2\xE8\xE0\xF2\xF3\xF0\xFB.'";

// A character that would vanish from the middle of a code refuses the scan
// before its first key, and the balloon names it, once a minute.
TEST_F(TextMode, AScanHoldingACharacterTheDesktopCannotTypeIsNotTyped)
{
    desktop.untypable = U"\u0416\u001D";
    read("12\xC6" "3\r");
    desktop.advanceClock(30000);
    read("45\xC6\r");
    read("01\x1D" "21\r");
    desktop.advanceClock(30000);
    read("\xC6\r");
    read("77\r");

    EXPECT_EQ(typed(), (Timeline{"char U+0037", "char U+0037", "char U+000D"}));
    Timeline balloons;
    std::ranges::copy_if(timeline, std::back_inserter(balloons),
                         [](const std::string& e) { return e.rfind("balloon ", 0) == 0; });
    EXPECT_EQ(balloons, (Timeline{NoZhe, NoGroupSeparator, NoZhe}));
}

// Every rule of a scan holds in the text mode too.
TEST_F(TextMode, ARefusedScanIsRefusedWholeAcrossItsReads)
{
    desktop.target.ownWindow = true;
    read("ab");
    desktop.target.ownWindow = false;
    desktop.advanceClock(20);
    read("c\r");
    desktop.advanceClock(400);
    read("d\r");

    EXPECT_EQ(typed(), (Timeline{"char U+0064", "char U+000D"}));
    EXPECT_EQ(timeline.back(), "pause 30");
}

TEST_F(TextMode, ACharacterTheSystemRefusesEndsTheScanAndSaysPartWasTyped)
{
    desktop.keysTaken = 2;
    read("abc\r");

    EXPECT_EQ(typed(), (Timeline{"char U+0061", "char U+0062", "char U+0063 dropped"}));
    EXPECT_EQ(timeline.back(), relaytexts::PartlyTypedInputRefused);
}

} // namespace
