#include "tests/linux/test_screen.h"
#include "platform/linux/x_connection.h"
#include <X11/Xatom.h>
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

} // namespace tests
