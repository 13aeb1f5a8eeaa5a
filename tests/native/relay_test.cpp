#include "relay/received_data_relay.h"
#include "relay/test_command.h"
#include "keys/never_pressed.h"
#include "relay/window_activation.h"
#include "tests/native/fakes.h"
#include "tests/native/relay_doubles.h"
#include "tests/native/relay_texts.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <iterator>
#include <set>
#include <vector>

namespace {

using namespace relaytexts;

using fakes::Timeline;

struct RelayCase {
    const char* name;
    std::string chunk;
    bool activate;
    bool maximize;
    std::string windowTitle; // the window that exists, if any
    Timeline expected;
    void (*arrange)(fakes::Desktop&) = nullptr;
};

void PrintTo(const RelayCase& c, std::ostream* os) { *os << c.name; }

class Relay : public ::testing::TestWithParam<RelayCase> {};

TEST_P(Relay, GivesTheExactTimeline)
{
    const RelayCase& c = GetParam();
    Timeline timeline;
    fakes::Desktop desktop(timeline);
    desktop.existingTitle = c.windowTitle;
    if (c.arrange) c.arrange(desktop);
    fakes::Status status(timeline);
    fakes::Settings settings;
    settings.activate = c.activate;
    settings.maximize = c.maximize;
    settings.title = " Notepad ";
    settings.delayMs = 30;
    fakes::Notifier notifier(timeline);
    relay::DroppedScanNotice notice(notifier);

    relay::relayReceivedData(reinterpret_cast<const std::uint8_t*>(c.chunk.data()),
                             static_cast<std::uint32_t>(c.chunk.size()), settings, status, desktop,
                             notice);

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
        // Held keys and system keys are not pressed, but keep their pause
        // and their place in the status text.
        RelayCase{"ModifiersAreNotPressed", "\x10\x11\x12", false, false, "",
                  {"status '\x10\x11\x12'", "pause 30", "pause 30", "pause 30"}},
        RelayCase{"XonBetweenLettersTypesTheLettersAlone", "A\x11" "B", false, false, "",
                  {"status 'A\x11" "B'", "key 0x41", "pause 30", "pause 30", "key 0x42", "pause 30"}},
        RelayCase{"WindowsKeyAndRTypeOnlyR", "\x5BR", false, false, "",
                  {"status '\x5BR'", "pause 30", "key 0x52", "pause 30"}},
        // A card reader's STX and ETX, and the mouse-button codes.
        RelayCase{"FramingAndMouseButtonCodesAreNotPressed", "\x02" "12\x03\x01\x04\x05\x06", false, false, "",
                  {"status '\x02" "12\x03\x01\x04\x05\x06'", "pause 30", "key 0x31", "pause 30", "key 0x32",
                   "pause 30", "pause 30", "pause 30", "pause 30", "pause 30", "pause 30"}},
        RelayCase{"CommaIsNoPrintScreen", "1,2", false, false, "",
                  {"status '1,2'", "key 0x31", "pause 30", "pause 30", "key 0x32", "pause 30"}},
        RelayCase{"TogglesArePressed", "\x14" "1\x90\x91", false, false, "",
                  {"status '\x14" "1\x90\x91'", "key 0x14", "pause 30", "key 0x31", "pause 30",
                   "key 0x90", "pause 30", "key 0x91", "pause 30"}},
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
                  {"status '1'", "find 'Notepad'", "key 0x31", "pause 30"}},
        // Found by its title but hidden: as if there were none.
        RelayCase{"AHiddenWindowIsNoTarget", "1", true, true, "Notepad",
                  {"status '1'", "find 'Notepad'", "key 0x31", "pause 30"},
                  [](fakes::Desktop& d) { d.existingVisible = false; }},
        // The target shows a modal dialog: the dialog comes forward, the
        // target is what is maximized.
        RelayCase{"TheDialogOfTheTargetIsBroughtForward", "1", true, true, "Notepad",
                  {"status '1'", "find 'Notepad'", "front 9", "maximize 7", "key 0x31", "pause 30"},
                  [](fakes::Desktop& d) { d.popupHandle = 9; }},
        RelayCase{"AHiddenDialogLeavesTheTargetItself", "1", true, false, "Notepad",
                  {"status '1'", "find 'Notepad'", "front 7", "key 0x31", "pause 30"},
                  [](fakes::Desktop& d) {
                      d.popupHandle = 9;
                      d.popupVisible = false;
                  }},
        RelayCase{"AMaximizedTargetIsNotAskedAgain", "1", true, true, "Notepad",
                  {"status '1'", "find 'Notepad'", "front 7", "key 0x31", "pause 30"},
                  [](fakes::Desktop& d) { d.existingMaximized = true; }}),
    [](const auto& info) { return std::string(info.param.name); });

// One relay with its doubles, for the cases a table does not show well.
class RelayFixture : public fakes::RelayDoubles {
protected:
    void relay(const std::string& chunk)
    {
        relay::relayReceivedData(port, reinterpret_cast<const std::uint8_t*>(chunk.data()),
                                 static_cast<std::uint32_t>(chunk.size()), settings, status, desktop,
                                 notice);
    }
};

TEST_F(RelayFixture, ReadsTheDelayAnewBeforeEveryPause)
{
    settings.delayMs = 10;
    desktop.onPause = [&] { settings.delayMs += 40; };

    relay("ABC");

    EXPECT_EQ(timeline, (Timeline{"status 'ABC'", "key 0x41", "pause 10", "key 0x42", "pause 50",
                                  "key 0x43", "pause 90"}));
}

TEST_F(RelayFixture, AnEmptyChunkLeavesTheStatusAlone)
{
    relay::relayReceivedData(nullptr, 0, settings, status, desktop, notice);
    EXPECT_TRUE(timeline.empty());
}

TEST_F(RelayFixture, AWindowWithHigherRightsGetsNoKeysAndTheTrayTellsWhy)
{
    settings.activate = true;
    settings.title = "Till";
    desktop.existingTitle = "Till";
    desktop.target.aboveOurRights = true;

    relay("12");

    EXPECT_EQ(timeline, (Timeline{"status '12'", "find 'Till'", "front 7", DroppedTillScan}));
}

// A locked workstation, the UAC prompt or BlockInput: running Tavrino as
// administrator would not help, so the balloon does not say so.
TEST_F(RelayFixture, AKeyTheSystemRefusesEndsTheChunkAndSaysWindowsTakesNoInput)
{
    desktop.keysTaken = 1;
    desktop.target = {};

    relay("123");

    EXPECT_EQ(timeline,
              (Timeline{"status '123'", "key 0x31", "pause 30", "key 0x32 dropped", PartlyTypedInputRefused}));
}

TEST_F(RelayFixture, AKeyRefusedForATargetAboveOurRightsGivesTheAdministratorNotice)
{
    desktop.keysTaken = 1;
    // It came to the front only while the scan was typed.
    desktop.onPause = [&] { desktop.target.aboveOurRights = true; };

    relay("123");

    EXPECT_EQ(timeline, (Timeline{"status '123'", "key 0x31", "pause 30", "key 0x32 dropped",
                                  PartlyTypedTillAboveOurRights}));
}

TEST_F(RelayFixture, TheRefusalIsToldOnceAMinute)
{
    const auto refusals = [&] { return std::count(timeline.begin(), timeline.end(), InputRefused); };
    desktop.keysTaken = 0;

    relay("1");
    desktop.advanceClock(59000);
    relay("2");
    EXPECT_EQ(refusals(), 1);
    desktop.advanceClock(1000);
    relay("3");
    EXPECT_EQ(refusals(), 2);
}

TEST_F(RelayFixture, TheNoticeComesOnceAMinuteForEachProgram)
{
    desktop.target.aboveOurRights = true;
    const auto balloons = [&] {
        return std::count_if(timeline.begin(), timeline.end(),
                             [](const std::string& entry) { return entry.rfind("balloon", 0) == 0; });
    };

    relay("1");
    desktop.advanceClock(59000);
    relay("2");
    EXPECT_EQ(balloons(), 1) << "the same program within a minute";

    desktop.target.program = "C:\\Other\\pos.exe";
    relay("3");
    EXPECT_EQ(balloons(), 2) << "another program is told at once";

    desktop.target.program = "C:\\Till\\till.exe";
    desktop.advanceClock(1000);
    relay("4");
    EXPECT_EQ(balloons(), 3) << "a minute after the first";
}

// Each reason not to type a scan: it still shows on the status line, no key
// of it is pressed, and its balloon comes at most once a minute.
struct NotTypedCase {
    const char* name;
    void (*arrange)(fakes::Desktop&, fakes::SerialPort&);
    std::string balloon;
};

void PrintTo(const NotTypedCase& c, std::ostream* os) { *os << c.name; }

class ScanNotTyped : public RelayFixture, public ::testing::WithParamInterface<NotTypedCase> {};

TEST_P(ScanNotTyped, ShowsOnTheStatusLineAndTellsWhyOnceAMinute)
{
    GetParam().arrange(desktop, port);

    relay("1\r");
    desktop.advanceClock(30000);
    relay("2");
    desktop.advanceClock(60000);
    relay("3");

    Timeline withoutPauses;
    std::ranges::copy_if(timeline, std::back_inserter(withoutPauses),
                         [](const std::string& entry) { return entry.rfind("pause ", 0) != 0; });
    EXPECT_EQ(withoutPauses,
              (Timeline{"status '1\r'", GetParam().balloon, "status '2'", "status '3'", GetParam().balloon}));
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, ScanNotTyped,
    ::testing::Values(NotTypedCase{"TavrinosOwnWindowInFront",
                                   [](fakes::Desktop& d, fakes::SerialPort&) { d.target.ownWindow = true; },
                                   OwnWindowInFront},
                      NotTypedCase{"AModifierHeldForGood",
                                   [](fakes::Desktop& d, fakes::SerialPort&) { d.modifiersReleasedAt = UINT64_MAX; },
                                   ModifiersHeld},
                      NotTypedCase{"TheLineReportsErrors",
                                   [](fakes::Desktop&, fakes::SerialPort& p) { p.lineErrors = true; }, LineErrors},
                      NotTypedCase{"AnotherProgramHoldsTheKeyboard",
                                   [](fakes::Desktop& d, fakes::SerialPort&) { d.target.keyboardHeldElsewhere = true; },
                                   InputRefused},
                      NotTypedCase{"TheDesktopsKeysCannotReachTheFocus",
                                   [](fakes::Desktop& d, fakes::SerialPort&) { d.target.outOfReach = "no way in"; },
                                   "balloon 'Tavrino' 'no way in'"}),
    [](const auto& info) { return std::string(info.param.name); });

// The settings window was in front when the scan came; the activation
// brought the till forward, and the keys go there.
TEST_F(RelayFixture, TheWindowInFrontIsJudgedAfterTheActivation)
{
    settings.activate = true;
    settings.title = "Till";
    desktop.existingTitle = "Till";
    desktop.target.ownWindow = true;
    desktop.onFront = [&] { desktop.target = fakes::tillInFront(); };

    relay("1");

    EXPECT_EQ(timeline, (Timeline{"status '1'", "find 'Till'", "front 7", "key 0x31", "pause 30"}));
}

// A held modifier is waited for, up to a second, before the first key; a
// scan typed after the wait is typed whole.
TEST(ModifierWait, IsUpToASecondBeforeTheFirstKey)
{
    struct Row {
        std::uint64_t releasedAt;
        Timeline expected;
    };
    const Timeline typed{"key 0x31", "pause 30", "key 0x32", "pause 30"};
    const std::vector<Row> rows{
        {0, typed},
        {50, [&] {
             Timeline t{"pause 20", "pause 20", "pause 20"};
             t.insert(t.end(), typed.begin(), typed.end());
             return t;
         }()},
        {1000, [&] {
             Timeline t(50, "pause 20");
             t.insert(t.end(), typed.begin(), typed.end());
             return t;
         }()},
        {1001, [] {
             Timeline t(50, "pause 20");
             t.push_back(ModifiersHeld);
             return t;
         }()},
    };
    for (const Row& row : rows) {
        Timeline timeline;
        fakes::Desktop desktop(timeline);
        desktop.modifiersReleasedAt = row.releasedAt;
        fakes::Status status(timeline);
        fakes::Settings settings;
        fakes::Notifier notifier(timeline);
        relay::DroppedScanNotice notice(notifier);

        relay::relayReceivedData(reinterpret_cast<const std::uint8_t*>("12"), 2, settings, status, desktop, notice);

        Timeline expected{"status '12'"};
        expected.insert(expected.end(), row.expected.begin(), row.expected.end());
        EXPECT_EQ(timeline, expected) << "released at " << row.releasedAt << " ms";
    }
}

// The wait comes after the activation, so the target is forward meanwhile.
TEST_F(RelayFixture, TheModifierWaitFollowsTheActivation)
{
    settings.activate = true;
    settings.title = "Till";
    desktop.existingTitle = "Till";
    desktop.modifiersReleasedAt = 20;

    relay("1");

    EXPECT_EQ(timeline, (Timeline{"status '1'", "find 'Till'", "front 7", "pause 20", "key 0x31", "pause 30"}));
}

// Garbage from a wrong baud rate is no scan: the till is not brought
// forward for it either, and the next clean chunk is typed.
TEST_F(RelayFixture, NoWindowIsBroughtForwardForNoise)
{
    settings.activate = true;
    settings.title = "Till";
    desktop.existingTitle = "Till";
    port.lineErrors = true;
    relay("\x7B\x2E\x1B");
    port.lineErrors = false;
    relay("1");

    EXPECT_EQ(timeline, (Timeline{"status '\x7B\x2E\x1B'", LineErrors, "status '1'", "find 'Till'", "front 7",
                                  "key 0x31", "pause 30"}));
}

// On Linux, input that the system does not take is told without naming
// Windows: a keyboard another program holds, and a key the server refused.
TEST_F(RelayFixture, OnLinuxTheRefusalNamesNoWindows)
{
    relay::DroppedScanNotice linuxNotice(notifier, relay::SystemName::Linux);
    const auto relayOnLinux = [&](const std::string& chunk) {
        relay::relayReceivedData(port, reinterpret_cast<const std::uint8_t*>(chunk.data()),
                                 static_cast<std::uint32_t>(chunk.size()), settings, status, desktop, linuxNotice);
    };
    desktop.target.keyboardHeldElsewhere = true;
    relayOnLinux("1");
    desktop.target.keyboardHeldElsewhere = false;
    desktop.keysTaken = 0;
    desktop.advanceClock(60000);
    relayOnLinux("2");

    EXPECT_EQ(timeline,
              (Timeline{"status '1'", LinuxInputRefused, "status '2'", "key 0x32 dropped", LinuxInputRefused}));
}

TEST_F(RelayFixture, OneCausesMinuteDoesNotSilenceAnother)
{
    desktop.target.ownWindow = true;
    relay("1");
    desktop.target = fakes::tillInFront();
    desktop.keysTaken = 0;
    relay("2");

    EXPECT_EQ(timeline, (Timeline{"status '1'", OwnWindowInFront, "status '2'", "key 0x32 dropped", InputRefused}));
}

TEST(NeverPressedKeys, AreExactlyTheHeldAndSystemKeys)
{
    std::set<int> expected{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x10, 0x11, 0x12, 0x2C, 0x5B, 0x5C, 0x5D, 0x5F};
    for (int key = 0xA0; key <= 0xB7; ++key) expected.insert(key);
    for (int key = 0; key < 256; ++key)
        EXPECT_EQ(keys::isNeverPressed(static_cast<std::uint8_t>(key)), expected.count(key) == 1)
            << fakes::hexByte(static_cast<unsigned>(key));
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
