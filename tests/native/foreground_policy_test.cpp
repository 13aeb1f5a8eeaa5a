// The order of attempts that brings the target forward, against a desktop
// that refuses as Windows' foreground lock does.
#include "relay/foreground_policy.h"
#include "tests/native/fakes.h"
#include <gtest/gtest.h>

namespace {

using fakes::Timeline;
using platform::WindowHandle;
using relay::Forward;

constexpr WindowHandle Target = 7;
constexpr WindowHandle OwnedByTarget = 8; // a dialog of the target, say
constexpr WindowHandle Other = 3;         // the window in front at first

// Windows' rules in small: a background process is refused unless it was
// the last to send input, or its input is attached to the foreground
// thread; a minimized window takes no focus until restored; a hung thread
// never takes the focus.
class ForegroundRules final : public platform::Foreground {
public:
    explicit ForegroundRules(Timeline& timeline) : timeline_(timeline) {}

    WindowHandle foreground = Other;
    bool minimized = false;
    bool grantsPlain = true;
    bool grantsAfterOwnInput = true;
    bool grantsAttached = true;
    bool foregroundHung = false;
    bool targetHung = false;
    std::uint64_t menuClosesAt = 0;

    bool isMinimized(WindowHandle window) override { return window == Target && minimized; }
    void restore(WindowHandle window) override
    {
        timeline_.push_back("restore " + std::to_string(window));
        minimized = false;
    }
    WindowHandle foregroundWindow() override { return foreground; }
    bool belongsTo(WindowHandle window, WindowHandle target) override
    {
        return window == target || (target == Target && window == OwnedByTarget);
    }
    bool setForegroundWindow(WindowHandle window) override
    {
        const bool granted = attached_ ? grantsAttached : ownInputLast_ ? grantsAfterOwnInput : grantsPlain;
        timeline_.push_back("set " + std::to_string(window) + (granted ? " granted" : " refused"));
        if (granted) foreground = window;
        return granted;
    }
    void sendEmptyMouseInput() override
    {
        timeline_.push_back("empty mouse input");
        ownInputLast_ = true;
    }
    bool isHung(WindowHandle window) override
    {
        return window == Target ? targetHung : window == Other && foregroundHung;
    }
    bool attachInputTo(WindowHandle window) override
    {
        timeline_.push_back("attach to " + std::to_string(window));
        attached_ = true;
        return true;
    }
    void detachInputFrom(WindowHandle window) override
    {
        timeline_.push_back("detach from " + std::to_string(window));
        attached_ = false;
    }
    void bringWindowToTop(WindowHandle window) override
    {
        timeline_.push_back("to top " + std::to_string(window));
    }
    bool readyForKeys(WindowHandle window) override
    {
        return window == Target && !minimized && !targetHung && now_ >= menuClosesAt;
    }
    std::uint64_t nowMs() override { return now_; }
    void pause(unsigned milliseconds) override { now_ += milliseconds; }

    bool attached() const { return attached_; }

private:
    Timeline& timeline_;
    std::uint64_t now_ = 0;
    bool ownInputLast_ = false;
    bool attached_ = false;
};

struct PolicyCase {
    const char* name;
    void (*arrange)(ForegroundRules&);
    Timeline expected;
    Forward result;
};

void PrintTo(const PolicyCase& c, std::ostream* os) { *os << c.name; }

class BringForward : public ::testing::TestWithParam<PolicyCase> {};

TEST_P(BringForward, TriesInOrderAndConfirms)
{
    Timeline timeline;
    ForegroundRules desktop(timeline);
    GetParam().arrange(desktop);

    const Forward result = relay::bringForward(Target, desktop);

    EXPECT_EQ(timeline, GetParam().expected);
    EXPECT_EQ(result, GetParam().result);
    EXPECT_FALSE(desktop.attached()) << "every attach is undone";
    EXPECT_LE(desktop.nowMs(), relay::ForegroundWaitMs + relay::ForegroundPollMs);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, BringForward,
    ::testing::Values(
        PolicyCase{"TargetInFrontIsLeftAlone", [](ForegroundRules& d) { d.foreground = Target; },
                   {}, Forward::AlreadyInFront},
        PolicyCase{"ItsOwnDialogInFrontIsLeftAlone",
                   [](ForegroundRules& d) { d.foreground = OwnedByTarget; }, {}, Forward::AlreadyInFront},
        PolicyCase{"APlainRequestThatIsGranted", [](ForegroundRules&) {}, {"set 7 granted"},
                   Forward::Brought},
        PolicyCase{"RefusedUntilThisProcessSentInput",
                   [](ForegroundRules& d) { d.grantsPlain = false; },
                   {"set 7 refused", "empty mouse input", "set 7 granted"}, Forward::Brought},
        PolicyCase{"RefusedUntilAttachedToTheForegroundThread",
                   [](ForegroundRules& d) {
                       d.grantsPlain = false;
                       d.grantsAfterOwnInput = false;
                   },
                   {"set 7 refused", "empty mouse input", "set 7 refused", "attach to 3", "set 7 granted",
                    "to top 7", "detach from 3"},
                   Forward::Brought},
        PolicyCase{"RefusedThroughoutTypesAnyway",
                   [](ForegroundRules& d) {
                       d.grantsPlain = false;
                       d.grantsAfterOwnInput = false;
                       d.grantsAttached = false;
                   },
                   {"set 7 refused", "empty mouse input", "set 7 refused", "attach to 3", "set 7 refused",
                    "to top 7", "detach from 3"},
                   Forward::NotBrought},
        PolicyCase{"AHungForegroundThreadIsNeverAttached",
                   [](ForegroundRules& d) {
                       d.grantsPlain = false;
                       d.grantsAfterOwnInput = false;
                       d.foregroundHung = true;
                   },
                   {"set 7 refused", "empty mouse input", "set 7 refused"}, Forward::NotBrought},
        PolicyCase{"AMinimizedTargetIsRestoredFirst", [](ForegroundRules& d) { d.minimized = true; },
                   {"restore 7", "set 7 granted"}, Forward::Brought},
        // Active but minimized, it has no focus: the restore is what it needs.
        PolicyCase{"AMinimizedTargetInFrontIsRestoredToo",
                   [](ForegroundRules& d) {
                       d.minimized = true;
                       d.foreground = Target;
                   },
                   {"restore 7"}, Forward::Brought},
        PolicyCase{"AHungTargetEndsTheStepAtItsBound", [](ForegroundRules& d) { d.targetHung = true; },
                   {"set 7 granted"}, Forward::NotBrought}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BringForwardWait, AnOpenMenuIsWaitedOutWithinTheBound)
{
    Timeline timeline;
    ForegroundRules desktop(timeline);
    desktop.menuClosesAt = 200;

    EXPECT_EQ(relay::bringForward(Target, desktop), Forward::Brought);
    EXPECT_GE(desktop.nowMs(), 200u);
    EXPECT_LT(desktop.nowMs(), 200u + relay::ForegroundPollMs + 1);
}

} // namespace
