#pragma once
// The desktop on X: XTest keys, and windows found and activated through
// the EWMH window manager hints (or the bare window tree when no such
// window manager runs). No X header here, so that Qt code can include it.
#include "platform/linux/composed_desktop.h"
#include <memory>

namespace platform::x11 {
class Connection;
}

namespace platform::session {

class XDesktop final : public ComposedDesktop {
public:
    // Its own connection to the display that DISPLAY names; throws
    // std::runtime_error when that cannot be opened.
    XDesktop();

private:
    explicit XDesktop(std::shared_ptr<x11::Connection> connection);
};

} // namespace platform::session
