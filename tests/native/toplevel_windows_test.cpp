// Windows on wlroots compositors, found and activated through the toplevel
// list, against a compositor of the tests' own: sway takes no maximize
// request from another program, and always activates.
#include "fakes.h"
#include "platform/linux/composed_desktop.h"
#include "platform/linux/wayland/connection.h"
#include "platform/linux/wlroots/toplevel_windows.h"
#include "relay/foreground_policy.h"
#include "relay/window_activation.h"
#include "tests/native/fake_compositor.h"
#include "tests/native/fake_window_finder.h"
#include <gtest/gtest.h>

namespace {

using platform::wayland::Connection;
using platform::wlroots::ToplevelWindows;
using tests::FakeCompositor;
using tests::FakeToplevel;

const std::string Till = "\xD0\x9A\xD0\xB0\xD1\x81\xD1\x81\xD0\xB0 1"; // "Касса 1", as Wayland has it
const std::string TillSetting = "\xCA\xC0\xD1\xD1\xC0 1";              // "КАССА 1", as the settings do

// Keys from a fake, windows from the compositor.
struct WaylandDesktop {
    fakes::Timeline timeline;
    platform::session::ComposedDesktop desktop{
        std::make_unique<fakes::Desktop>(timeline),
        std::make_unique<ToplevelWindows>(std::make_shared<Connection>(), std::make_unique<tests::FakeWindowFinder>())};
};

TEST(ToplevelWindows, TheWholeTitleIsLookedUpWithoutRegardToLetterCase)
{
    FakeCompositor compositor(FakeCompositor::Answers::Yes, {{"another program"}, {Till}});
    WaylandDesktop wayland;
    struct Case {
        std::string setting;
        bool found;
    };
    const Case cases[] = {
        {TillSetting, true},
        {"\xEA\xE0\xF1\xF1\xE0 1", true}, // "касса 1"
        {"\xCA\xE0\xF1\xF1\xE0", false},  // "Касса": part of the title
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wayland.desktop.findTopLevelWindow(c.setting) != 0, c.found) << c.setting;
}

TEST(ToplevelWindows, TheTillIsActivatedOnTheSeatThenMaximized)
{
    FakeCompositor compositor(FakeCompositor::Answers::Yes, {{"another program", false, true}, {Till}});
    WaylandDesktop wayland;
    relay::activateTargetWindow(TillSetting, /*maximize=*/true, wayland.desktop);
    EXPECT_EQ(compositor.waitForRequests(2), (std::vector<std::string>{"activate " + Till, "set_maximized " + Till}));
}

TEST(ToplevelWindows, AMinimizedTillIsRestoredAndActivated)
{
    FakeCompositor compositor(FakeCompositor::Answers::Yes, {{Till, /*minimized=*/true}});
    WaylandDesktop wayland;
    const platform::WindowHandle till = wayland.desktop.findTopLevelWindow(TillSetting);
    EXPECT_EQ(relay::bringForward(till, wayland.desktop), relay::Forward::Brought);
    EXPECT_EQ(compositor.requests(), (std::vector<std::string>{"unset_minimized " + Till, "activate " + Till}));
}

// The keys then go where the focus is, as when no window has the title.
TEST(ToplevelWindows, ACompositorThatNeverActivatesIsWaitedForOnlyWithinTheBound)
{
    FakeCompositor compositor(FakeCompositor::Answers::Yes, {{"another program", false, true}, {Till}},
                              FakeCompositor::Activation::Ignored);
    WaylandDesktop wayland;
    const platform::WindowHandle till = wayland.desktop.findTopLevelWindow(TillSetting);
    EXPECT_EQ(relay::bringForward(till, wayland.desktop), relay::Forward::NotBrought);
    EXPECT_EQ(compositor.requests().front(), "activate " + Till);
}

// A locker (swaylock), a bar or an empty workspace holds the keyboard: the
// compositor then shows no window activated.
TEST(ToplevelWindows, TheKeyboardIsHeldElsewhereWhenNoWindowIsActivated)
{
    struct Case {
        const char* name;
        std::vector<FakeToplevel> windows;
        bool heldElsewhere;
    };
    const Case cases[] = {
        {"no window at all", {}, true},
        {"windows, none activated", {{"another program"}, {Till}}, true},
        {"a minimized window, none activated", {{Till, /*minimized=*/true}}, true},
        {"the till activated", {{"another program"}, {Till, false, true}}, false},
        {"another program activated", {{"another program", false, true}, {Till}}, false},
    };
    for (const Case& c : cases) {
        FakeCompositor compositor(FakeCompositor::Answers::Yes, c.windows);
        WaylandDesktop wayland;
        EXPECT_EQ(wayland.desktop.keyboardTarget().keyboardHeldElsewhere, c.heldElsewhere) << c.name;
    }
}

// What the relay compares before each key: a window activated in the
// middle of a scan changes it, and so does a locker that leaves none.
TEST(ToplevelWindows, TheKeyboardFocusIsTheActivatedWindow)
{
    FakeCompositor compositor(FakeCompositor::Answers::Yes, {{"another program", false, true}, {Till}});
    WaylandDesktop wayland;
    const platform::WindowHandle till = wayland.desktop.findTopLevelWindow(TillSetting);
    const auto before = wayland.desktop.keyboardFocus();
    ASSERT_TRUE(before.has_value());
    EXPECT_NE(before->front, 0u);
    EXPECT_NE(before->front, till);
    EXPECT_EQ(before->focus, before->front);
    EXPECT_FALSE(before->heldElsewhere);
    EXPECT_EQ(wayland.desktop.keyboardFocus(), before) << "nothing changed";
    ASSERT_EQ(relay::bringForward(till, wayland.desktop), relay::Forward::Brought);
    const auto after = wayland.desktop.keyboardFocus();
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(after->front, till);
    EXPECT_EQ(after->focus, till);
    EXPECT_NE(after, before);
}

TEST(ToplevelWindows, WithNoWindowActivatedTheKeyboardFocusIsHeldElsewhere)
{
    FakeCompositor compositor(FakeCompositor::Answers::Yes, {{"another program"}, {Till}});
    WaylandDesktop wayland;
    const auto focus = wayland.desktop.keyboardFocus();
    ASSERT_TRUE(focus.has_value());
    EXPECT_EQ(focus->front, 0u);
    EXPECT_TRUE(focus->heldElsewhere);
}

} // namespace
