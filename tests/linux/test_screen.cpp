#include "tests/linux/test_screen.h"
#include "platform/linux/x11/connection.h"
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/keysym.h>
#include <algorithm>

namespace tests {

using platform::x11::XPtr;

TestScreen::TestScreen() : connection_(std::make_unique<platform::x11::Connection>()) {}

TestScreen::~TestScreen() = default;

std::vector<unsigned long> TestScreen::longs(WindowId window, const char* property, unsigned long type) const
{
    Display* display = connection_->display();
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, window, XInternAtom(display, property, False), 0, 1L << 20,
                                          False, type, &actualType, &format, &count, &after, &data);
    const XPtr<unsigned char> owned(data);
    if (status != Success || actualType != type || format != 32) return {};
    const auto* items = reinterpret_cast<const unsigned long*>(data);
    return {items, items + count};
}

WindowId TestScreen::inputFocus() const
{
    Window focus = None;
    int revertTo = 0;
    XGetInputFocus(connection_->display(), &focus, &revertTo);
    return focus;
}

bool TestScreen::anyKeyDown() const
{
    char keys[32] = {};
    XQueryKeymap(connection_->display(), keys);
    return std::ranges::any_of(keys, [](char bits) { return bits != 0; });
}

bool TestScreen::numLockOn() const
{
    Display* display = connection_->display();
    const unsigned mask = XkbKeysymToModifiers(display, XK_Num_Lock);
    XkbStateRec state{};
    return mask != 0 && XkbGetState(display, XkbUseCoreKbd, &state) == Success && (state.locked_mods & mask) != 0;
}

void TestScreen::lockGroup(int group) const
{
    XkbLockGroup(connection_->display(), XkbUseCoreKbd, static_cast<unsigned>(group));
    XSync(connection_->display(), False);
}

bool TestScreen::hasExtension(const std::string& name) const
{
    int opcode = 0, eventBase = 0, errorBase = 0;
    return XQueryExtension(connection_->display(), name.c_str(), &opcode, &eventBase, &errorBase) != False;
}

bool TestScreen::hasWindowManager() const
{
    return !longs(connection_->root(), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW).empty();
}

std::vector<std::string> TestScreen::netWmState(WindowId window) const
{
    std::vector<std::string> names;
    for (const unsigned long atom : longs(window, "_NET_WM_STATE", XA_ATOM)) {
        const XPtr<char> name(XGetAtomName(connection_->display(), atom));
        if (name) names.emplace_back(name.get());
    }
    return names;
}

Size TestScreen::sizeOf(WindowId window) const
{
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(connection_->display(), window, &attributes) == 0) return {};
    return {attributes.width, attributes.height};
}

Size TestScreen::screenSize() const
{
    Display* display = connection_->display();
    return {DisplayWidth(display, DefaultScreen(display)), DisplayHeight(display, DefaultScreen(display))};
}

std::vector<WindowId> TestScreen::stacking() const
{
    const auto items = longs(connection_->root(), "_NET_CLIENT_LIST_STACKING", XA_WINDOW);
    return {items.begin(), items.end()};
}

std::vector<WindowId> TestScreen::rootChildren() const
{
    Window root = None, parent = None;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(connection_->display(), connection_->root(), &root, &parent, &children, &count) == 0)
        return {};
    const XPtr<Window> owned(children);
    return {children, children + count};
}

std::string TestScreen::title(WindowId window) const
{
    Display* display = connection_->display();
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 4096, False,
                           XInternAtom(display, "UTF8_STRING", False), &actualType, &format, &count, &after,
                           &data) == Success &&
        data != nullptr) {
        const XPtr<unsigned char> owned(data);
        return {reinterpret_cast<const char*>(data), count};
    }
    char* name = nullptr;
    if (XFetchName(display, window, &name) != 0 && name != nullptr) {
        const XPtr<char> owned(name);
        return name;
    }
    return {};
}

pid_t TestScreen::pidOf(WindowId window) const
{
    const auto pid = longs(window, "_NET_WM_PID", XA_CARDINAL);
    return pid.empty() ? 0 : static_cast<pid_t>(pid.front());
}

WindowId TestScreen::findByTitle(const std::string& utf8Title, pid_t pid) const
{
    for (const unsigned long window : longs(connection_->root(), "_NET_CLIENT_LIST", XA_WINDOW))
        if ((pid == 0 || pidOf(window) == pid) && title(window) == utf8Title) return window;
    return 0;
}

WindowId TestScreen::activeWindow() const
{
    const auto active = longs(connection_->root(), "_NET_ACTIVE_WINDOW", XA_WINDOW);
    return active.empty() ? 0 : active.front();
}

bool TestScreen::viewable(WindowId window) const
{
    XWindowAttributes attributes{};
    return XGetWindowAttributes(connection_->display(), window, &attributes) != 0 &&
           attributes.map_state == IsViewable;
}

bool TestScreen::hasState(WindowId window, const std::string& stateAtom) const
{
    return std::ranges::count(netWmState(window), stateAtom) != 0;
}

std::vector<WindowId> TestScreen::trayIcons() const
{
    // The tray reparents each icon into a panel of its own, not into the
    // window that owns the tray selection: look for embedded, shown windows
    // anywhere below the root that the window manager does not manage.
    Display* display = connection_->display();
    const Atom embedInfo = XInternAtom(display, "_XEMBED_INFO", False);
    const auto managed = longs(connection_->root(), "_NET_CLIENT_LIST", XA_WINDOW);
    std::vector<WindowId> icons;
    std::vector<Window> level = {connection_->root()};
    for (int depth = 0; depth < 6 && !level.empty(); ++depth) {
        std::vector<Window> below;
        for (const Window window : level) {
            Window root = None, parent = None;
            Window* children = nullptr;
            unsigned count = 0;
            if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) continue;
            const XPtr<Window> owned(children);
            for (unsigned i = 0; i < count; ++i) {
                const Window child = children[i];
                below.push_back(child);
                if (depth > 0 && viewable(child) && std::ranges::count(managed, child) == 0 &&
                    !longs(child, "_XEMBED_INFO", embedInfo).empty())
                    icons.push_back(child);
            }
        }
        level = std::move(below);
    }
    return icons;
}

WindowId TestScreen::popupMenuOf(pid_t pid) const
{
    // A menu is a shown window that the window manager leaves alone.
    for (const WindowId window : rootChildren()) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(connection_->display(), window, &attributes) == 0) continue;
        if (attributes.override_redirect && attributes.map_state == IsViewable && pidOf(window) == pid) return window;
    }
    return 0;
}

std::pair<int, int> TestScreen::centreOf(WindowId window) const
{
    const Size size = sizeOf(window);
    int x = 0, y = 0;
    Window child = None;
    XTranslateCoordinates(connection_->display(), window, connection_->root(), 0, 0, &x, &y, &child);
    return {x + size.width / 2, y + size.height / 2};
}

} // namespace tests
