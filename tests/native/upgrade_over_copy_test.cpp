// What the installer does about a Tavrino that runs from its folder, against
// a system that refuses as Windows does: the installer runs with the user's
// rights, so it cannot end a copy with higher rights (TerminateProcess is
// refused), while its close request reaches that copy, whose instance window
// lets it through.
#include "shell/common/upgrade_over_copy.h"
#include "tests/native/fakes.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <limits>
#include <string>

namespace {

using fakes::Timeline;
using shell::UpgradeStart;

constexpr std::uint64_t Never = std::numeric_limits<std::uint64_t>::max();

struct Copy {
    bool runs = true;
    bool higherRights = false;
    bool startingTask = false;
    std::uint64_t endsAt = Never;  // when it ends by itself
    bool endsWhenAsked = true;     // a close request ends it 300 ms later
    std::uint64_t takesRequestAt = Never; // else, busy till then, it takes a request queued by then, and ends 300 ms later
    bool guarded = false;          // its process refuses TerminateProcess even at the same rights
    bool changeable = false;       // a standard user could replace its exe
    std::uint64_t endsByItself = Never;
};

class System final : public shell::InstalledCopy {
public:
    System(Timeline& timeline, Copy copy) : timeline_(timeline), copy_(copy) { copy_.endsByItself = copy_.endsAt; }

    bool runs() override { return copy_.runs; }
    bool hasHigherRights() override { return copy_.higherRights; }
    bool hasStartingTask() override { return copy_.startingTask; }
    bool changeableByStandardUsers() override { return copy_.changeable; }
    void askToEnd() override
    {
        timeline_.push_back("end");
        if (copy_.endsWhenAsked) copy_.takesRequestAt = now;
        copy_.endsAt = std::min(copy_.endsAt, endOnRequest());
    }
    bool takeBackRequest() override
    {
        if (now >= copy_.takesRequestAt) {
            timeline_.push_back("taken already");
            return false;
        }
        timeline_.push_back("take back");
        copy_.endsAt = copy_.endsByItself;
        return true;
    }
    // Whether it ever ends, now that the installer is done.
    bool endsLater() const { return copy_.endsAt != Never; }
    bool waitForEnd(unsigned timeoutMs) override
    {
        const std::uint64_t until = now + timeoutMs;
        if (copy_.endsAt <= until) {
            now = std::max(now, copy_.endsAt);
            return true;
        }
        now = until;
        return false;
    }
    bool endForGood() override
    {
        if (copy_.higherRights || copy_.guarded) {
            timeline_.push_back("end for good refused");
            return false;
        }
        timeline_.push_back("end for good at " + std::to_string(now));
        copy_.endsAt = std::min(copy_.endsAt, now + 50);
        return true;
    }

    std::uint64_t now = 0;

private:
    std::uint64_t endOnRequest() const { return copy_.takesRequestAt == Never ? Never : copy_.takesRequestAt + 300; }

    Timeline& timeline_;
    Copy copy_;
};

struct UpgradeCase {
    const char* name;
    Copy copy;
    UpgradeStart start;
    Timeline expected;
    std::uint64_t decidedBy; // at the latest, in ms
    bool endsLater = false;  // a copy left running ends later all the same
};

void PrintTo(const UpgradeCase& c, std::ostream* os) { *os << c.name; }

class Upgrade : public ::testing::TestWithParam<UpgradeCase> {};

TEST_P(Upgrade, EndsTheRunningCopyOrLeavesIt)
{
    const UpgradeCase& c = GetParam();
    Timeline timeline;
    System system(timeline, c.copy);

    EXPECT_EQ(shell::endForUpgrade(system), c.start);
    EXPECT_EQ(timeline, c.expected);
    EXPECT_LE(system.now, c.decidedBy);
    if (c.start == UpgradeStart::DidNotEnd || c.start == UpgradeStart::LeftRunning ||
        c.start == UpgradeStart::UnsafeTask) {
        EXPECT_EQ(system.endsLater(), c.endsLater) << "nothing starts it again then";
    }
}

Copy notRunning()
{
    Copy copy;
    copy.runs = false;
    return copy;
}

Copy busyFor(std::uint64_t ms, bool higherRights = false)
{
    Copy copy;
    copy.endsWhenAsked = false;
    copy.takesRequestAt = ms;
    copy.higherRights = higherRights;
    copy.startingTask = higherRights;
    return copy;
}

Copy neverEnds(bool guarded = false)
{
    Copy copy;
    copy.endsWhenAsked = false;
    copy.guarded = guarded;
    return copy;
}

Copy elevated(bool startingTask, bool endsWhenAsked = true, bool changeable = false)
{
    Copy copy;
    copy.changeable = changeable;
    copy.higherRights = true;
    copy.startingTask = startingTask;
    copy.endsWhenAsked = endsWhenAsked;
    return copy;
}

INSTANTIATE_TEST_SUITE_P(
    Copies, Upgrade,
    ::testing::Values(
        UpgradeCase{"NothingRuns", notRunning(), UpgradeStart::NothingRan, {}, 0},
        UpgradeCase{"ACopyThatEndsWhenAskedIsStartedAgainByTheInstaller", Copy{}, UpgradeStart::StartDirectly,
                    {"end"}, 300},
        // Its close request would still be queued at 20 s, and end it then.
        UpgradeCase{"ACopyBusyFor20sIsEndedForGoodAfter15s", busyFor(20000), UpgradeStart::StartDirectly,
                    {"end", "end for good at 15000"}, 15000 + 50},
        UpgradeCase{"ACopyThatNeverEndsIsEndedForGood", neverEnds(), UpgradeStart::StartDirectly,
                    {"end", "end for good at 15000"}, 15000 + 50},
        UpgradeCase{"ACopyThatCannotBeEndedAtAllIsLeftAsItIs", neverEnds(true), UpgradeStart::DidNotEnd,
                    {"end", "end for good refused", "take back"}, 15000},
        // Its close request, still queued at 15 s, would end it at 20 s.
        UpgradeCase{"AnElevatedCopyBusyFor20sRunsOnWithTheRequestTakenBack", busyFor(20000, true),
                    UpgradeStart::DidNotEnd, {"end", "end for good refused", "take back"}, 15000},
        UpgradeCase{"AnElevatedCopyThatTookTheRequestAsTheWaitEndedIsWaitedForAndStartedThroughItsTask",
                    busyFor(15000, true), UpgradeStart::StartThroughTask,
                    {"end", "end for good refused", "taken already"}, 15000 + 300},
        UpgradeCase{"AnElevatedCopyWithItsTaskIsEndedAndStartedThroughTheTask", elevated(true),
                    UpgradeStart::StartThroughTask, {"end"}, 300},
        // Only asking can end it from the installer's rights.
        UpgradeCase{"AnElevatedCopyWithItsTaskThatDoesNotEndIsLeftAsItIs", elevated(true, false),
                    UpgradeStart::DidNotEnd, {"end", "end for good refused", "take back"}, 15000},
        // Started again by the installer it would have the user's rights.
        UpgradeCase{"AnElevatedCopyWithoutATaskIsNotEvenAskedToEnd", elevated(false), UpgradeStart::LeftRunning,
                    {}, 0},
        // Its task would start whatever a standard user put in the exe's place.
        UpgradeCase{"AnElevatedCopyWhoseExeAStandardUserCouldReplaceIsNotEvenAskedToEnd",
                    elevated(true, true, true), UpgradeStart::UnsafeTask, {}, 0},
        UpgradeCase{"ACopyOfTheSameRightsFromAChangeableFolderIsEndedAsEver",
                    [] {
                        Copy copy;
                        copy.changeable = true;
                        return copy;
                    }(),
                    UpgradeStart::StartDirectly, {"end"}, 300}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
