// The key paths a session is offered, in the order they are tried.
#include "platform/linux/desktop_choice.h"
#include <gtest/gtest.h>
#include <cstdlib>

namespace {

using platform::session::KeyPath;
using platform::session::keyPathsFor;
using platform::session::SessionFacts;

struct Case {
    const char* name;
    SessionFacts facts;
    std::vector<KeyPath> paths;
};

const std::set<std::string> Wlroots{"wl_seat", "zwp_virtual_keyboard_manager_v1",
                                    "zwlr_foreign_toplevel_manager_v1"};

TEST(DesktopChoice, PathsFollowTheSessionAndWhatTheCompositorOffers)
{
    const Case cases[] = {
        // An X session, even one whose desktop is named GNOME, types through XTest.
        {"x11", {false, "GNOME", Wlroots}, {KeyPath::X11}},
        {"sway", {true, "sway", Wlroots}, {KeyPath::VirtualKeyboard, KeyPath::XWaylandOnly}},
        // labwc and others set no desktop name: the registry decides.
        {"unnamed wlroots", {true, "", Wlroots}, {KeyPath::VirtualKeyboard, KeyPath::XWaylandOnly}},
        {"gnome", {true, "ubuntu:GNOME", {"wl_seat"}}, {KeyPath::GnomeRemoteDesktop, KeyPath::XWaylandOnly}},
        {"plasma", {true, "KDE", {"wl_seat", "org_kde_kwin_fake_input"}},
         {KeyPath::KwinFakeInput, KeyPath::XWaylandOnly}},
        // KWin offers fake input only to programs its desktop file names.
        {"plasma, not offered", {true, "KDE", {"wl_seat"}}, {KeyPath::XWaylandOnly}},
        // Fake input is KWin's own: another desktop offering it is not taken at its word.
        {"fake input elsewhere", {true, "sway", {"org_kde_kwin_fake_input"}}, {KeyPath::XWaylandOnly}},
        // A name that only contains GNOME is another desktop.
        {"gnome-flashback", {true, "GNOME-Flashback", {"wl_seat"}}, {KeyPath::XWaylandOnly}},
        // A keyboard manager without a seat to put the keyboard on is no path.
        {"no seat", {true, "", {"zwp_virtual_keyboard_manager_v1"}}, {KeyPath::XWaylandOnly}},
        {"nothing offered", {true, "", {}}, {KeyPath::XWaylandOnly}},
    };
    for (const Case& c : cases) EXPECT_EQ(keyPathsFor(c.facts), c.paths) << c.name;
}

TEST(DesktopChoice, TestsHideInterfacesByACommaSeparatedList)
{
    setenv("TAVRINO_TEST_HIDE_WAYLAND", "zwp_virtual_keyboard_manager_v1,,wl_seat", 1);
    EXPECT_EQ(platform::session::hiddenForTests(),
              (std::set<std::string>{"zwp_virtual_keyboard_manager_v1", "wl_seat"}));
    unsetenv("TAVRINO_TEST_HIDE_WAYLAND");
    EXPECT_TRUE(platform::session::hiddenForTests().empty());
}

} // namespace
