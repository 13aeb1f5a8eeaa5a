#pragma once
// Which way of typing keys and of reaching windows this session gets,
// chosen once at start from the session (WAYLAND_DISPLAY,
// XDG_CURRENT_DESKTOP) and from what the compositor's registry offers.
#include "platform/desktop.h"
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace platform::session {

enum class KeyPath {
    X11,                // XTest on an X server
    GnomeRemoteDesktop, // mutter's remote-desktop session
    KwinFakeInput,      // org_kde_kwin_fake_input (KDE Plasma)
    VirtualKeyboard,    // zwp_virtual_keyboard_v1 (wlroots)
    XWaylandOnly,       // XTest on XWayland: X11 windows only
};

struct SessionFacts {
    bool wayland = false;       // WAYLAND_DISPLAY is set
    std::string currentDesktop; // XDG_CURRENT_DESKTOP, a colon-separated list
    std::set<std::string> offered; // the compositor's globals, by interface
};

// The key paths worth trying, in the order they are tried; the last one
// always opens.
std::vector<KeyPath> keyPathsFor(const SessionFacts& facts);

// The interfaces a test hides from Tavrino, to stand for a compositor that
// does not offer them: TAVRINO_TEST_HIDE_WAYLAND, a comma-separated list.
std::set<std::string> hiddenForTests();

// The desktop of this session, by the first key path that opens. Throws
// std::runtime_error when not even the X display opens.
std::unique_ptr<Desktop> chooseDesktop();

} // namespace platform::session
