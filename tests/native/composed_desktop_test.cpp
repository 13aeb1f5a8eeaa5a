// A Linux desktop put together from keys and a window finder: the desktop
// keeps the time, and each of its pauses has the finder look at the windows
// afresh, so that a finder that keeps what it saw (KWin's) still sees a
// window come forward.
#include "fakes.h"
#include "platform/linux/composed_desktop.h"
#include "relay/foreground_policy.h"
#include "tests/native/fake_window_finder.h"
#include <functional>
#include <gtest/gtest.h>

namespace {

using platform::session::ComposedDesktop;
using tests::FakeWindowFinder;

constexpr platform::WindowHandle Till = 1;
constexpr platform::WindowHandle Browser = 2;

struct Composed {
    fakes::Timeline timeline;
    FakeWindowFinder* finder = nullptr;
    std::unique_ptr<ComposedDesktop> desktop;

    Composed()
    {
        auto windows = std::make_unique<FakeWindowFinder>();
        finder = windows.get();
        finder->front = Browser;
        desktop = std::make_unique<ComposedDesktop>(std::make_unique<fakes::Desktop>(timeline), std::move(windows));
    }
};

TEST(ComposedDesktop, EachPauseHasTheFinderLookAtTheWindowsAfresh)
{
    struct Case {
        const char* name;
        std::function<void(ComposedDesktop&)> pause;
    };
    const Case cases[] = {
        {"pause", [](ComposedDesktop& desktop) { desktop.pause(15); }},
        {"pause until", [](ComposedDesktop& desktop) { desktop.pauseUntilUs(desktop.nowUs() + 15000); }},
    };
    for (const Case& c : cases) {
        Composed composed;
        EXPECT_EQ(composed.desktop->foregroundWindow(), Browser) << c.name;
        composed.finder->front = Till;
        EXPECT_EQ(composed.desktop->foregroundWindow(), Browser) << c.name << ": the look it took";
        const std::uint64_t before = composed.desktop->nowMs();
        c.pause(*composed.desktop);
        EXPECT_GE(composed.desktop->nowMs() - before, 15u) << c.name;
        EXPECT_EQ(composed.desktop->foregroundWindow(), Till) << c.name;
    }
}

// KWin names the window active a moment after the request: the wait for it
// sees it only by looking again after each of its pauses.
TEST(ComposedDesktop, AWindowThatComesForwardAfterTheRequestIsSeenWithinTheWait)
{
    Composed composed;
    EXPECT_EQ(relay::bringForward(Till, *composed.desktop), relay::Forward::Brought);
}

// The schedule of keys is kept in microseconds: a clock that only counts
// milliseconds would round every pause up to the next one.
TEST(ComposedDesktop, TheClockCountsMicrosecondsAndAPauseEndsNoEarlierThanItsDeadline)
{
    Composed composed;
    ComposedDesktop& desktop = *composed.desktop;
    bool finerThanMilliseconds = false;
    for (int read = 0; read < 50 && !finerThanMilliseconds; ++read) {
        finerThanMilliseconds = desktop.nowUs() % 1000 != 0;
        desktop.pauseUntilUs(desktop.nowUs() + 137);
    }
    EXPECT_TRUE(finerThanMilliseconds);
    const std::uint64_t ms = desktop.nowMs(), us = desktop.nowUs();
    EXPECT_LE(ms * 1000, us);
    EXPECT_LT(us, ms * 1000 + 1000000) << "the two are one clock";
    for (const std::uint64_t gapUs : {0u, 250u, 1500u, 10700u}) {
        const std::uint64_t deadline = desktop.nowUs() + gapUs;
        desktop.pauseUntilUs(deadline);
        EXPECT_GE(desktop.nowUs(), deadline) << gapUs;
    }
    // A deadline gone by is no pause at all, not a wrapped-round one.
    desktop.pauseUntilUs(desktop.nowUs() - 5000);
}

// A screen locker takes the keyboard while the window in front stays what
// it was: only the login manager tells that the screen is locked.
TEST(ComposedDesktop, ALockedScreenHoldsTheKeyboardWhateverWindowIsInFront)
{
    struct Lock final : platform::session::ScreenLock {
        bool* isLocked;
        explicit Lock(bool* flag) : isLocked(flag) {}
        bool locked() override { return *isLocked; }
    };
    Composed composed;
    EXPECT_FALSE(composed.desktop->keyboardTarget().keyboardHeldElsewhere) << "no lock watched";
    bool locked = true;
    composed.desktop->watchScreenLock(std::make_unique<Lock>(&locked));
    EXPECT_TRUE(composed.desktop->keyboardTarget().keyboardHeldElsewhere) << "locked";
    locked = false;
    EXPECT_FALSE(composed.desktop->keyboardTarget().keyboardHeldElsewhere) << "unlocked again";
}

} // namespace
