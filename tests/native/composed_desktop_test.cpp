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

} // namespace
