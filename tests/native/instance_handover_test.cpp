// What a starting copy does about one that runs already, against a system
// that refuses as Windows does: a process of lower rights cannot open the
// named mutex of an elevated copy (ERROR_ACCESS_DENIED), and its messages
// to that copy's windows are dropped unless the copy allowed them (UIPI).
#include "shell/common/instance_handover.h"
#include "tests/native/fakes.h"
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <string>

namespace {

using fakes::Timeline;
using shell::StartDecision;

constexpr std::uint64_t Never = std::numeric_limits<std::uint64_t>::max();

enum Rights { Normal = 1, Elevated = 2 };
constexpr auto User = shell::StartedBy::User;
constexpr auto LogOn = shell::StartedBy::LogOn;

struct Running {
    Rights rights = Normal;
    std::uint64_t windowAt = 0;        // when its instance window exists
    std::uint64_t endsAt = Never;      // when it ends by itself
    bool endsWhenAsked = true;         // a close request ends it 300 ms later
    bool allowsShowFromLower = true;   // it let the show request through UIPI
    bool canBeEnded = true;            // TerminateProcess on it succeeds
};

class Windows final : public shell::RunningCopy {
public:
    Windows(Timeline& timeline, Rights ours, std::optional<Running> running)
        : timeline_(timeline), ours_(ours), running_(running)
    {
    }

    Claim claim() override
    {
        if (!runs()) return Claim::Ours;
        return running_->rights > ours_ ? Claim::Refused : Claim::Held;
    }
    bool waitForClaim(unsigned timeoutMs) override
    {
        const std::uint64_t until = now_ + timeoutMs;
        if (running_ && running_->endsAt <= until) {
            now_ = std::max(now_, running_->endsAt);
            return true;
        }
        now_ = until;
        return false;
    }
    bool findWindow() override { return runs() && now_ >= running_->windowAt; }
    bool hasLowerRights() override { return running_->rights < ours_; }
    bool askToShow() override
    {
        if (running_->rights > ours_ && !running_->allowsShowFromLower) return false;
        timeline_.push_back("show");
        return true;
    }
    void askToEnd() override
    {
        timeline_.push_back("end");
        if (running_->endsWhenAsked) running_->endsAt = std::min(running_->endsAt, now_ + 300);
    }
    bool endForGood() override
    {
        if (!running_->canBeEnded) {
            timeline_.push_back("end for good refused");
            return false;
        }
        timeline_.push_back("end for good at " + std::to_string(now_));
        running_->endsAt = std::min(running_->endsAt, now_ + 50);
        return true;
    }
    // A copy that would end when asked has ended within the wait; any other never takes the request.
    bool takeBackRequest() override
    {
        timeline_.push_back("take back");
        return true;
    }
    std::uint64_t nowMs() override { return now_; }
    void pause(unsigned ms) override { now_ += ms; }

private:
    bool runs() const { return running_ && now_ < running_->endsAt; }

    Timeline& timeline_;
    Rights ours_;
    std::optional<Running> running_;
    std::uint64_t now_ = 0;
};

struct HandOverCase {
    const char* name;
    Rights ours;
    shell::StartedBy startedBy;
    std::optional<Running> running;
    StartDecision decision;
    Timeline expected;
    std::uint64_t decidedBy; // at the latest, in ms
};

void PrintTo(const HandOverCase& c, std::ostream* os) { *os << c.name; }

class HandOver : public ::testing::TestWithParam<HandOverCase> {};

TEST_P(HandOver, DecidesWhetherThisCopyRuns)
{
    const HandOverCase& c = GetParam();
    Timeline timeline;
    Windows windows(timeline, c.ours, c.running);

    EXPECT_EQ(shell::claimOrHandOver(windows, c.startedBy), c.decision);
    EXPECT_EQ(timeline, c.expected);
    EXPECT_LE(windows.nowMs(), c.decidedBy);
}

Running elevated(bool allowsShow = true)
{
    Running running;
    running.rights = Elevated;
    running.allowsShowFromLower = allowsShow;
    return running;
}

INSTANTIATE_TEST_SUITE_P(
    Copies, HandOver,
    ::testing::Values(
        HandOverCase{"NoCopyRuns", Normal, User, std::nullopt, StartDecision::Run, {}, 0},
        HandOverCase{"ACopyOfTheSameRightsShowsItsWindow", Normal, User, Running{}, StartDecision::Exit, {"show"}, 0},
        HandOverCase{"ElevatedCopiesHandOverToo", Elevated, User, elevated(), StartDecision::Exit, {"show"}, 0},
        // Its mutex cannot be opened: that still means a copy runs.
        HandOverCase{"AnElevatedCopyIsShownByANormalStart", Normal, User, elevated(), StartDecision::Exit, {"show"}, 0},
        HandOverCase{"AnElevatedCopyThatDropsTheRequestIsStillNotJoinedByASecond", Normal, User, elevated(false),
                     StartDecision::Exit, {}, 10000 + 100},
        HandOverCase{"AnElevatedStartEndsANormalCopyAndRuns", Elevated, User, Running{}, StartDecision::Run, {"end"}, 300},
        // A close request left queued would end it later, and then no copy would run.
        HandOverCase{"ANormalCopyThatDoesNotEndIsEndedForGoodAndThisOneRuns", Elevated, User,
                     Running{Normal, 0, Never, false, true}, StartDecision::Run, {"end", "end for good at 10000"},
                     10000 + 50},
        HandOverCase{"ANormalCopyBusyFor20sIsEndedForGoodAfter10s", Elevated, User, Running{Normal, 0, 20000, false, true},
                     StartDecision::Run, {"end", "end for good at 10000"}, 10000 + 50},
        HandOverCase{"ANormalCopyThatCannotBeEndedIsShownInstead", Elevated, User,
                     Running{Normal, 0, Never, false, true, false}, StartDecision::Exit,
                     {"end", "end for good refused", "take back", "show"}, 10000},
        HandOverCase{"ACopyStillStartingIsWaitedFor", Normal, User, Running{Normal, 3000}, StartDecision::Exit, {"show"},
                     3000 + 100},
        HandOverCase{"ACopyThatEndsBeforeItAnswersLeavesThisOneRunning", Normal, User, Running{Normal, Never, 500},
                     StartDecision::Run, {}, 500},
        HandOverCase{"AnElevatedCopyThatEndsMeanwhileLeavesThisOneRunning", Normal, User,
                     Running{Elevated, Never, 1000}, StartDecision::Run, {}, 1000 + 100},
        HandOverCase{"ACopyThatNeverAnswersIsNotJoinedByASecond", Normal, User, Running{Normal, Never},
                     StartDecision::Exit, {}, 10000 + 100},
        // Two ways of starting it at log-on: the second copy leaves the window hidden.
        HandOverCase{"ALogOnStartLeavesACopyOfTheSameRightsHidden", Normal, LogOn, Running{}, StartDecision::Exit, {},
                     0},
        HandOverCase{"ALogOnStartLeavesAnElevatedCopyHidden", Normal, LogOn, elevated(), StartDecision::Exit, {}, 0},
        HandOverCase{"ALogOnStartWaitsForACopyStillStartingAndLeavesItHidden", Normal, LogOn,
                     Running{Normal, 3000}, StartDecision::Exit, {}, 3000 + 100},
        HandOverCase{"AnElevatedLogOnStartStillTakesOverFromANormalCopy", Elevated, LogOn, Running{},
                     StartDecision::Run, {"end"}, 300},
        HandOverCase{"AnElevatedLogOnStartThatCannotEndANormalCopyLeavesItHidden", Elevated, LogOn,
                     Running{Normal, 0, Never, false, true, false}, StartDecision::Exit,
                     {"end", "end for good refused", "take back"}, 10000}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
