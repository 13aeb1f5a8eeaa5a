#pragma once
// A desktop that offers no way to reach another program's windows (GNOME):
// no window of the title is ever found, so the scan goes where the focus is.
#include "platform/linux/composed_desktop.h"

namespace platform::session {

class FocusOnlyDesktop final : public ComposedDesktop {
public:
    using ComposedDesktop::ComposedDesktop;

    WindowHandle findTopLevelWindow(const std::string&) override { return 0; }
    // Nor does it tell which window has the keyboard: XWayland sees only
    // its own windows, so a change of the focus within a scan goes unseen.
    std::optional<KeyboardFocus> keyboardFocus() override { return std::nullopt; }
};

} // namespace platform::session
