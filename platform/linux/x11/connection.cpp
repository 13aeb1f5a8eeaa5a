#include "platform/linux/x11/connection.h"
#include "platform/linux/x11/error_trap.h"
#include <cstdlib>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>

namespace platform::x11 {

namespace {

constexpr std::pair<const char*, Atom Atoms::*> AtomNames[] = {
    {"_NET_SUPPORTING_WM_CHECK", &Atoms::netSupportingWmCheck},
    {"_NET_CLIENT_LIST", &Atoms::netClientList},
    {"_NET_CLIENT_LIST_STACKING", &Atoms::netClientListStacking},
    {"_NET_ACTIVE_WINDOW", &Atoms::netActiveWindow},
    {"_NET_WM_NAME", &Atoms::netWmName},
    {"_NET_WM_PID", &Atoms::netWmPid},
    {"_NET_WM_STATE", &Atoms::netWmState},
    {"_NET_WM_STATE_MAXIMIZED_VERT", &Atoms::netWmStateMaximizedVert},
    {"_NET_WM_STATE_MAXIMIZED_HORZ", &Atoms::netWmStateMaximizedHorz},
    {"_NET_WM_STATE_HIDDEN", &Atoms::netWmStateHidden},
    {"_NET_WM_STATE_MODAL", &Atoms::netWmStateModal},
    {"WM_STATE", &Atoms::wmState},
    {"UTF8_STRING", &Atoms::utf8String},
    {"COMPOUND_TEXT", &Atoms::compoundText},
};

Atoms internAtoms(Display* display)
{
    constexpr auto count = std::size(AtomNames);
    char* names[count];
    for (std::size_t i = 0; i < count; ++i) names[i] = const_cast<char*>(AtomNames[i].first);
    Atom values[count] = {};
    // One round trip for all of them.
    XInternAtoms(display, names, static_cast<int>(count), False, values);
    Atoms atoms;
    for (std::size_t i = 0; i < count; ++i) atoms.*AtomNames[i].second = values[i];
    return atoms;
}

std::string displayName()
{
    const char* name = std::getenv("DISPLAY");
    return name != nullptr ? name : "";
}

} // namespace

void Connection::CloseDisplay::operator()(Display* display) const
{
    XCloseDisplay(display);
    stopIgnoringErrorsOn(display);
}

Connection::Connection() : display_(XOpenDisplay(nullptr))
{
    if (!display_) throw std::runtime_error("cannot open the X display \"" + displayName() + "\"");
    ignoreErrorsOn(display_.get());
    root_ = DefaultRootWindow(display_.get());
    atoms_ = internAtoms(display_.get());
}

} // namespace platform::x11
