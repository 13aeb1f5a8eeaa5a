#include "platform/linux/desktop_choice.h"
#include "platform/linux/dbus/logind_lock.h"
#include "platform/linux/focus_only_desktop.h"
#include "platform/linux/gnome/remote_desktop_choice.h"
#include "platform/linux/kde/kwin_fake_input_keys.h"
#include "platform/linux/kde/kwin_windows.h"
#include "platform/linux/wayland/connection.h"
#include "platform/linux/wlroots/toplevel_windows.h"
#include "platform/linux/wlroots/virtual_keyboard_input.h"
#include "platform/linux/x11/connection.h"
#include "platform/linux/x11/windows.h"
#include "platform/linux/x_desktop.h"
#include "platform/linux/xwayland_only_desktop.h"
#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace platform::session {

namespace {

std::set<std::string> listItems(const std::string& list, char separator)
{
    std::set<std::string> items;
    std::istringstream stream(list);
    for (std::string item; std::getline(stream, item, separator);)
        if (!item.empty()) items.insert(item);
    return items;
}

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// Keys of the first path that opens, with the windows that go with them.
std::unique_ptr<ComposedDesktop> openPath(KeyPath path, const std::shared_ptr<wayland::Connection>& compositor)
{
    switch (path) {
    case KeyPath::X11:
        return std::make_unique<XDesktop>();
    case KeyPath::GnomeRemoteDesktop: {
        auto keys = gnome::openRemoteDesktopKeys();
        if (!keys) return nullptr;
        auto display = std::make_shared<x11::Connection>();
        return std::make_unique<FocusOnlyDesktop>(std::move(keys), std::make_unique<x11::XWindows>(display));
    }
    case KeyPath::KwinFakeInput: {
        auto keys = std::make_unique<kde::KwinFakeInputKeys>(compositor);
        std::unique_ptr<WindowFinder> windows = kde::openKwinScriptWindows();
        if (!windows) windows = std::make_unique<x11::XWindows>(std::make_shared<x11::Connection>());
        return std::make_unique<ComposedDesktop>(std::move(keys), std::move(windows));
    }
    case KeyPath::VirtualKeyboard: {
        auto keys = std::make_unique<wlroots::VirtualKeyboardInput>(compositor);
        auto display = std::make_shared<x11::Connection>();
        std::unique_ptr<WindowFinder> windows = std::make_unique<x11::XWindows>(display);
        if (compositor->offers("zwlr_foreign_toplevel_manager_v1"))
            windows = std::make_unique<wlroots::ToplevelWindows>(compositor, std::move(windows));
        return std::make_unique<ComposedDesktop>(std::move(keys), std::move(windows));
    }
    case KeyPath::XWaylandOnly:
        return std::make_unique<XWaylandOnlyDesktop>();
    }
    return nullptr;
}

} // namespace

std::vector<KeyPath> keyPathsFor(const SessionFacts& facts)
{
    if (!facts.wayland) return {KeyPath::X11};
    std::vector<KeyPath> paths;
    const std::set<std::string> desktops = listItems(facts.currentDesktop, ':');
    if (desktops.contains("GNOME")) paths.push_back(KeyPath::GnomeRemoteDesktop);
    if (desktops.contains("KDE") && facts.offered.contains("org_kde_kwin_fake_input"))
        paths.push_back(KeyPath::KwinFakeInput);
    if (facts.offered.contains("zwp_virtual_keyboard_manager_v1") && facts.offered.contains("wl_seat"))
        paths.push_back(KeyPath::VirtualKeyboard);
    paths.push_back(KeyPath::XWaylandOnly);
    return paths;
}

std::set<std::string> hiddenForTests() { return listItems(environment("TAVRINO_TEST_HIDE_WAYLAND"), ','); }

std::unique_ptr<Desktop> chooseDesktop()
{
    SessionFacts facts;
    facts.wayland = !environment("WAYLAND_DISPLAY").empty();
    facts.currentDesktop = environment("XDG_CURRENT_DESKTOP");
    std::shared_ptr<wayland::Connection> compositor;
    if (facts.wayland) {
        try {
            compositor = std::make_shared<wayland::Connection>(hiddenForTests());
            for (const wayland::Global& global : compositor->globals())
                if (compositor->offers(global.interface)) facts.offered.insert(global.interface);
        } catch (const std::runtime_error&) {
            // A compositor that cannot be reached offers nothing: XWayland is left.
        }
    }
    const std::vector<KeyPath> paths = keyPathsFor(facts);
    for (const KeyPath path : paths) {
        std::unique_ptr<ComposedDesktop> desktop;
        // A path that fails to open gives way to the next; the last one's
        // failure is the program's.
        if (path == paths.back()) {
            desktop = openPath(path, compositor);
        } else {
            try {
                desktop = openPath(path, compositor);
            } catch (const std::runtime_error&) {
            }
        }
        if (!desktop) continue;
        // Every path types into a locker as into a window: only the login
        // manager tells them apart.
        desktop->watchScreenLock(std::make_unique<dbus::LogindLock>());
        return desktop;
    }
    throw std::runtime_error("no desktop");
}

} // namespace platform::session
