// A scan, not a read of the port, is what reaches the till whole or not at
// all: the reads that one scan is cut into share one verdict.
#include "relay/received_data_relay.h"
#include "tests/native/relay_doubles.h"
#include "tests/native/relay_texts.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <tuple>
#include <vector>

namespace {

using namespace relaytexts;
using fakes::Timeline;

// Thirteen digits and the CR: the scan that a 50 ms poll cuts one time in three.
const std::string Scan = "4601234567890\r";
const std::string NextScan = "111\r";

class ScanFixture : public fakes::RelayDoubles {
protected:
    relay::ScanRelay relay{settings, status, desktop, notice};

    void read(const std::string& bytes)
    {
        relay.received(port, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                       static_cast<std::uint32_t>(bytes.size()));
    }

    // The characters that reached the window; a key that a held modifier
    // joined shows as '^' before it.
    std::string typed() const
    {
        std::string keys;
        for (const std::string& entry : timeline) {
            if (entry.rfind("key 0x", 0) != 0 || entry.find("dropped") != std::string::npos) continue;
            if (entry.find("with a modifier held") != std::string::npos) keys += '^';
            keys += static_cast<char>(std::strtoul(entry.c_str() + 6, nullptr, 16));
        }
        return keys;
    }

    Timeline balloons() const
    {
        Timeline found;
        for (const std::string& entry : timeline)
            if (entry.rfind("balloon ", 0) == 0) found.push_back(entry);
        return found;
    }

    // Runs once, when the window has taken this many keys.
    void afterKeys(int count, std::function<void()> change)
    {
        desktop.onKey = [this, count, change, taken = 0]() mutable {
            if (++taken == count) change();
        };
    }
};

// A cause that keeps a scan from its first key: set before the scan's first
// read, gone again right after it.
struct Cause {
    const char* name;
    void (*set)(fakes::Desktop&, fakes::SerialPort&);
    void (*clear)(fakes::Desktop&, fakes::SerialPort&);
    std::string balloon;
};

struct Split {
    std::size_t firstReadBytes;
    bool nextScanInTheSameRead; // the next scan comes in the read of this one's rest
};

const Cause Causes[] = {
    {"LineErrors", [](fakes::Desktop&, fakes::SerialPort& p) { p.lineErrors = true; },
     [](fakes::Desktop&, fakes::SerialPort& p) { p.lineErrors = false; }, LineErrors},
    {"HeldModifier", [](fakes::Desktop& d, fakes::SerialPort&) { d.modifiersReleasedAt = UINT64_MAX; },
     [](fakes::Desktop& d, fakes::SerialPort&) { d.modifiersReleasedAt = d.nowMs(); }, ModifiersHeld},
    {"OwnWindow", [](fakes::Desktop& d, fakes::SerialPort&) { d.target.ownWindow = true; },
     [](fakes::Desktop& d, fakes::SerialPort&) { d.target.ownWindow = false; }, OwnWindowInFront},
    {"KeyboardHeldElsewhere", [](fakes::Desktop& d, fakes::SerialPort&) { d.target.keyboardHeldElsewhere = true; },
     [](fakes::Desktop& d, fakes::SerialPort&) { d.target.keyboardHeldElsewhere = false; }, InputRefused},
    {"OutOfReach", [](fakes::Desktop& d, fakes::SerialPort&) { d.target.outOfReach = "no way in"; },
     [](fakes::Desktop& d, fakes::SerialPort&) { d.target.outOfReach.clear(); }, "balloon 'Tavrino' 'no way in'"},
    {"AboveOurRights", [](fakes::Desktop& d, fakes::SerialPort&) { d.target.aboveOurRights = true; },
     [](fakes::Desktop& d, fakes::SerialPort&) { d.target.aboveOurRights = false; }, DroppedTillScan},
    {"MenuOpenAtTheFirstKey", [](fakes::Desktop& d, fakes::SerialPort&) { d.focus->heldElsewhere = true; },
     [](fakes::Desktop& d, fakes::SerialPort&) { d.focus->heldElsewhere = false; }, InputRefused},
    {"RefusedKey", [](fakes::Desktop& d, fakes::SerialPort&) { d.keysTaken = 0; },
     [](fakes::Desktop& d, fakes::SerialPort&) { d.keysTaken = -1; }, InputRefused},
};

const Split Splits[] = {{1, false}, {5, false}, {13, false}, {14, false}, {1, true}, {13, true}};

class RefusedScan : public ScanFixture, public ::testing::WithParamInterface<std::tuple<Cause, Split>> {};

TEST_P(RefusedScan, TypesNothingOfItAndTheNextScanWhole)
{
    const auto& [cause, split] = GetParam();
    const std::string rest = Scan.substr(split.firstReadBytes);

    cause.set(desktop, port);
    read(Scan.substr(0, split.firstReadBytes));
    cause.clear(desktop, port);
    desktop.advanceClock(20);
    if (split.nextScanInTheSameRead) {
        read(rest + NextScan);
    } else {
        if (!rest.empty()) read(rest);
        desktop.advanceClock(400);
        read(NextScan);
    }

    EXPECT_EQ(typed(), NextScan);
    EXPECT_EQ(balloons(), Timeline{cause.balloon});
}

std::string caseName(const ::testing::TestParamInfo<std::tuple<Cause, Split>>& info)
{
    const Cause& cause = std::get<0>(info.param);
    const Split& split = std::get<1>(info.param);
    return std::string(cause.name) + "_FirstRead" + std::to_string(split.firstReadBytes) +
           (split.nextScanInTheSameRead ? "_NextScanAlong" : "");
}

INSTANTIATE_TEST_SUITE_P(SplitsAndCauses, RefusedScan,
                         ::testing::Combine(::testing::ValuesIn(Causes), ::testing::ValuesIn(Splits)), caseName);

// A scanner set up without a CR ends its scans by falling quiet.
TEST_F(ScanFixture, AScanWithoutCarriageReturnEndsWhereTheLineFallsQuiet)
{
    struct Row {
        std::uint64_t quietMs;
        std::string typedAfter;
    };
    for (const Row& row : {Row{0, ""}, Row{149, ""}, Row{150, "2345"}, Row{1000, "2345"}}) {
        timeline.clear();
        desktop.advanceClock(2000);
        desktop.target.ownWindow = true;
        read("4601");
        desktop.target.ownWindow = false;
        desktop.advanceClock(row.quietMs);
        read("2345");
        EXPECT_EQ(typed(), row.typedAfter) << "quiet for " << row.quietMs << " ms";
    }
}

// The target is brought forward once a scan, not once a read.
TEST_F(ScanFixture, TheTargetIsBroughtForwardAtTheScansFirstReadOnly)
{
    settings.activate = true;
    settings.title = "Till";
    desktop.existingTitle = "Till";
    struct Row {
        std::string first, second;
        std::uint64_t quietMs;
        long finds;
    };
    for (const Row& row : {Row{"46", "01\r", 20, 1}, Row{"46\r", "01\r", 20, 2}, Row{"46", "01", 200, 2}}) {
        timeline.clear();
        desktop.advanceClock(2000);
        read(row.first);
        desktop.advanceClock(row.quietMs);
        read(row.second);
        EXPECT_EQ(std::count(timeline.begin(), timeline.end(), "find 'Till'"), row.finds)
            << ::testing::PrintToString(row.first + "|" + row.second);
        EXPECT_EQ(typed(), (row.first + row.second));
    }
}

// The measured fault: Shift held for the first read, let go by the second.
TEST_F(ScanFixture, AModifierLetGoBetweenTheReadsOfAScanTypesNoneOfIt)
{
    desktop.modifiersReleasedAt = UINT64_MAX;
    read("46012");
    desktop.modifiersReleasedAt = desktop.nowMs();
    desktop.advanceClock(100);
    read("34567890\r");

    EXPECT_EQ(typed(), "");
    EXPECT_EQ(balloons(), Timeline{ModifiersHeld});
}

// A modifier pressed while the scan is typed holds the keys back until it
// is let go; no key of the scan arrives with it.
TEST_F(ScanFixture, AModifierPressedMidScanPausesTheKeysUntilItIsLetGo)
{
    settings.delayMs = 30;
    // The third key goes at 60 ms, the fourth is due at 90 ms.
    desktop.modifiersPressedAt = 70;
    desktop.modifiersReleasedAt = 130;

    read("1234567\r");

    EXPECT_EQ(typed(), "1234567\r");
    EXPECT_EQ(std::count(timeline.begin(), timeline.end(), "pause 20"), 2);
    EXPECT_TRUE(balloons().empty());
}

TEST_F(ScanFixture, AModifierHeldForASecondMidScanRefusesTheRestAndSaysPartOfItWasTyped)
{
    settings.delayMs = 30;
    desktop.modifiersPressedAt = 70;
    desktop.modifiersReleasedAt = 2000;

    read("1234567");
    desktop.advanceClock(20);
    read("890\r");
    desktop.advanceClock(400);
    read(NextScan);

    EXPECT_EQ(typed(), "123" + NextScan);
    EXPECT_EQ(balloons(), Timeline{PartlyTypedModifiersHeld});
}

// After the third key something takes the keyboard from the window that had
// it at the first key; the balloon says what, and that the field needs clearing.
struct Takeover {
    const char* name;
    void (*take)(fakes::Desktop&);
    std::string balloon;
};

void PrintTo(const Takeover& t, std::ostream* os) { *os << t.name; }

class TakenMidScan : public ScanFixture, public ::testing::WithParamInterface<Takeover> {};

TEST_P(TakenMidScan, RefusesTheRestAndTheNextScanIsWhole)
{
    afterKeys(3, [this] { GetParam().take(desktop); });
    read("4601234");
    desktop.onKey = nullptr;
    desktop.advanceClock(20);
    read("567890\r");
    // The person closes the dialog (or unlocks) and scans again.
    desktop.target = fakes::tillInFront();
    desktop.focus = platform::KeyboardFocus{7, 8, false};
    desktop.keysTaken = -1;
    desktop.advanceClock(400);
    read(NextScan);

    EXPECT_EQ(typed(), "460" + NextScan);
    EXPECT_EQ(balloons(), Timeline{GetParam().balloon});
}

INSTANTIATE_TEST_SUITE_P(
    Takeovers, TakenMidScan,
    ::testing::Values(
        Takeover{"ATillDialog", [](fakes::Desktop& d) { d.focus = platform::KeyboardFocus{9, 10, false}; },
                 PartlyTypedFocusChanged},
        Takeover{"AnotherFieldOfTheSameWindow", [](fakes::Desktop& d) { d.focus->focus = 11; },
                 PartlyTypedFocusChanged},
        Takeover{"AClickOnTavrino",
                 [](fakes::Desktop& d) {
                     d.focus = platform::KeyboardFocus{3, 3, false};
                     d.target.ownWindow = true;
                 },
                 PartlyTypedOwnWindow},
        Takeover{"ALockedScreen", [](fakes::Desktop& d) { d.focus->heldElsewhere = true; }, PartlyTypedInputRefused},
        Takeover{"AnElevatedWindow",
                 [](fakes::Desktop& d) {
                     d.focus = platform::KeyboardFocus{12, 12, false};
                     d.target.aboveOurRights = true;
                 },
                 PartlyTypedTillAboveOurRights},
        Takeover{"ARefusedKey", [](fakes::Desktop& d) { d.keysTaken = 0; }, PartlyTypedInputRefused}),
    [](const auto& info) { return std::string(info.param.name); });

// A desktop that does not tell where the keyboard is cannot refuse for it.
TEST_F(ScanFixture, ADesktopThatTellsNoFocusTypesTheScanWhole)
{
    desktop.focus = std::nullopt;
    read(Scan);
    EXPECT_EQ(typed(), Scan);
}

TEST_F(ScanFixture, LineErrorsInALaterReadRefuseTheRestAndSayPartWasTyped)
{
    read("46012");
    port.lineErrors = true;
    desktop.advanceClock(20);
    read("3\x7B\x2E\x1B" "890\r");
    port.lineErrors = false;
    desktop.advanceClock(400);
    read(NextScan);

    EXPECT_EQ(typed(), "46012" + NextScan);
    EXPECT_EQ(balloons(), Timeline{PartlyTypedLineErrors});
}

// A half-typed scan in the till's field is told every time; a cause just
// told of raises no second balloon for the next scan it refuses whole.
TEST_F(ScanFixture, EveryPartialScanIsToldAndItsCauseCountsAsTold)
{
    for (int scan = 0; scan < 2; ++scan) {
        desktop.focus = platform::KeyboardFocus{7, 8, false};
        afterKeys(2, [this] { desktop.focus = platform::KeyboardFocus{9, 10, false}; });
        read(Scan);
        desktop.advanceClock(1000);
    }
    desktop.onKey = nullptr;
    desktop.keysTaken = 1;
    read(Scan);
    desktop.keysTaken = 0;
    desktop.advanceClock(1000);
    read(Scan);

    EXPECT_EQ(balloons(), (Timeline{PartlyTypedFocusChanged, PartlyTypedFocusChanged, PartlyTypedInputRefused}));
}

// The pause after a key ends the delay after the key was sent: the time the
// send takes and the pause's lateness do not add up, and a key that took
// longer than the delay is followed by the next at once, never sooner.
TEST_F(ScanFixture, KeysKeepToTheDelayCountedFromEachSend)
{
    struct Row {
        std::uint64_t sendTakesMs;
        std::uint64_t pauseLateMs;
        std::uint64_t interval;
    };
    settings.delayMs = 30;
    for (const Row& row : {Row{0, 0, 30}, Row{4, 0, 30}, Row{4, 3, 33}, Row{45, 0, 45}}) {
        std::vector<std::uint64_t> sentAt;
        desktop.onKey = [&] {
            sentAt.push_back(desktop.nowMs());
            desktop.advanceClock(row.sendTakesMs);
        };
        desktop.onPause = [&] { desktop.advanceClock(row.pauseLateMs); };
        desktop.advanceClock(1000);
        read("12345\r");
        ASSERT_EQ(sentAt.size(), 6u);
        for (std::size_t i = 1; i < sentAt.size(); ++i)
            EXPECT_EQ(sentAt[i] - sentAt[i - 1], row.interval)
                << "send " << row.sendTakesMs << " ms, pause late " << row.pauseLateMs << " ms, key " << i;
    }
}

} // namespace
