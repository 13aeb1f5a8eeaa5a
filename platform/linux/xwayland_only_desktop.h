#pragma once
// A Wayland desktop that offers none of the ways of typing into Wayland
// windows: keys go in through XTest on XWayland and reach X11 windows only.
// When a native Wayland window has the focus (XWayland then shows no X
// focus), the target says that the keys cannot reach it, and why.
#include "platform/linux/composed_desktop.h"

namespace platform::x11 {
class Connection;
}

namespace platform::session {

class XWaylandOnlyDesktop final : public ComposedDesktop {
public:
    // Throws std::runtime_error when XWayland's display cannot be opened.
    XWaylandOnlyDesktop();

    KeyboardTarget keyboardTarget() override;

private:
    explicit XWaylandOnlyDesktop(std::shared_ptr<x11::Connection> connection);
};

// Windows-1251: what the balloon says when a Wayland window has the focus.
extern const char* const WaylandWindowOutOfReach;

} // namespace platform::session
