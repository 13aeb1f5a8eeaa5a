#include "relay/received_data_relay.h"
#include "relay/test_command.h"
#include "relay/window_activation.h"
#include "tests/native/fakes.h"
#include <gtest/gtest.h>

namespace {

using fakes::Timeline;

struct RelayCase {
    const char* name;
    std::string chunk;
    bool activate;
    bool maximize;
    std::string windowTitle; // the window that exists, if any
    Timeline expected;
};

void PrintTo(const RelayCase& c, std::ostream* os) { *os << c.name; }

class Relay : public ::testing::TestWithParam<RelayCase> {};

TEST_P(Relay, GivesTheExactTimeline)
{
    const RelayCase& c = GetParam();
    Timeline timeline;
    fakes::Desktop desktop(timeline);
    desktop.existingTitle = c.windowTitle;
    fakes::Status status(timeline);
    fakes::Settings settings;
    settings.activate = c.activate;
    settings.maximize = c.maximize;
    settings.title = " Notepad ";
    settings.delayMs = 30;

    relay::relayReceivedData(reinterpret_cast<const std::uint8_t*>(c.chunk.data()),
                             static_cast<std::uint32_t>(c.chunk.size()), settings, status, desktop);

    EXPECT_EQ(timeline, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Chunks, Relay,
    ::testing::Values(
        RelayCase{"DigitsAndEnter", "12\r", false, false, "",
                  {"status '12\r'", "key 0x31", "pause 30", "key 0x32", "pause 30", "key 0x0D",
                   "pause 30"}},
        RelayCase{"OnlyNulsDoNothing", std::string(3, '\0'), true, true, "Notepad", {}},
        RelayCase{"NulsInsideAreDropped", std::string("A\0B", 3), false, false, "",
                  {"status 'AB'", "key 0x41", "pause 30", "key 0x42", "pause 30"}},
        RelayCase{"LowerCaseIsNotConverted", "ai", false, false, "",
                  {"status 'ai'", "key 0x61", "pause 30", "key 0x69", "pause 30"}},
        RelayCase{"ModifiersArePressedAndNeverReleased", "\x10\x11\x12", false, false, "",
                  {"status '\x10\x11\x12'", "key 0x10", "pause 30", "key 0x11", "pause 30",
                   "key 0x12", "pause 30"}},
        RelayCase{"HighBytesAreKeyCodesToo", "\xFF", false, false, "",
                  {"status '\xFF'", "key 0xFF", "pause 30"}},
        RelayCase{"MaximizeWithoutActivationTouchesNoWindow", "1", false, true, "Notepad",
                  {"status '1'", "key 0x31", "pause 30"}},
        RelayCase{"ActivationRaisesAndMaximizesBeforeTyping", "1", true, true, "Notepad",
                  {"status '1'", "find 'Notepad'", "front 7", "maximize 7", "key 0x31",
                   "pause 30"}},
        RelayCase{"ActivationWithoutMaximize", "1", true, false, "Notepad",
                  {"status '1'", "find 'Notepad'", "front 7", "key 0x31", "pause 30"}},
        RelayCase{"NoSuchWindowStillTypes", "1", true, true, "Other",
                  {"status '1'", "find 'Notepad'", "key 0x31", "pause 30"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Relay, ReadsTheDelayAnewBeforeEveryPause)
{
    Timeline timeline;
    fakes::Desktop desktop(timeline);
    fakes::Status status(timeline);
    fakes::Settings settings;
    settings.delayMs = 10;
    desktop.onPause = [&] { settings.delayMs += 40; };

    const std::uint8_t chunk[] = {'A', 'B', 'C'};
    relay::relayReceivedData(chunk, 3, settings, status, desktop);

    EXPECT_EQ(timeline, (Timeline{"status 'ABC'", "key 0x41", "pause 10", "key 0x42", "pause 50",
                                  "key 0x43", "pause 90"}));
}

TEST(Relay, AnEmptyChunkLeavesTheStatusAlone)
{
    Timeline timeline;
    fakes::Desktop desktop(timeline);
    fakes::Status status(timeline);
    fakes::Settings settings;
    relay::relayReceivedData(nullptr, 0, settings, status, desktop);
    EXPECT_TRUE(timeline.empty());
}

struct TrimCase {
    std::string typed;
    std::string lookedUp;
};

void PrintTo(const TrimCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.typed); }

class TitleTrimming : public ::testing::TestWithParam<TrimCase> {};

TEST_P(TitleTrimming, LooksUpTheTrimmedTitleEvenWhenEmpty)
{
    Timeline timeline;
    fakes::Desktop desktop(timeline);
    desktop.existingTitle = "\x01 no window has this title";
    relay::activateTargetWindow(GetParam().typed, true, desktop);
    EXPECT_EQ(timeline, Timeline{"find '" + GetParam().lookedUp + "'"});
}

INSTANTIATE_TEST_SUITE_P(
    Titles, TitleTrimming,
    ::testing::Values(TrimCase{"  Notepad  ", "Notepad"}, TrimCase{"\t\r\nNote pad\x01 ", "Note pad"},
                      TrimCase{std::string("\0 x\0", 4), "x"}, TrimCase{"", ""},
                      TrimCase{" \x20\x1F ", ""}, TrimCase{"\xA0Notepad\xA0", "\xA0Notepad\xA0"}));

class TestCommandFixture : public ::testing::Test {
protected:
    Timeline timeline;
    fakes::Desktop desktop{timeline};
    fakes::Settings settings;
    fakes::Timer timer{relay::TestCommand::DelayMs};
    relay::TestCommand command{timer, settings, desktop};

    void SetUp() override
    {
        settings.title = "Notepad";
        desktop.existingTitle = "Notepad";
        timer.OnTimer = [this] {
            timeline.push_back("run at " + std::to_string(timer.now()));
            command.run();
        };
    }
};

TEST_F(TestCommandFixture, ClicksWithin400msGiveOneRun400msAfterTheLast)
{
    settings.activate = true;
    settings.maximize = true;
    command.click();
    timer.advance(100);
    command.click();
    timer.advance(100);
    command.click();
    timer.advance(2000);

    EXPECT_EQ(timeline, (Timeline{"run at 600", "find 'Notepad'", "front 7", "maximize 7",
                                  "pause 1000"}));
    EXPECT_FALSE(timer.enabled());
}

TEST_F(TestCommandFixture, WithActivationClearedItNeitherActivatesNorPauses)
{
    settings.activate = false;
    command.click();
    timer.advance(1000);
    EXPECT_EQ(timeline, Timeline{"run at 400"});
}

TEST_F(TestCommandFixture, PausesAlsoWhenNoWindowIsFound)
{
    settings.activate = true;
    settings.title = "Missing";
    command.click();
    timer.advance(400);
    EXPECT_EQ(timeline, (Timeline{"run at 400", "find 'Missing'", "pause 1000"}));
}

} // namespace
