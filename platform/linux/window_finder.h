#pragma once
// One way of reaching other programs' windows on a Linux desktop: the
// window steps that a composed desktop hands on. The clock and the pause
// are the desktop's, and Windows' own foreground steps have no part here.
#include "platform/desktop.h"
#include <optional>
#include <string>

namespace platform::session {

class WindowFinder {
public:
    virtual ~WindowFinder() = default;

    // Each as platform::WindowAccess and platform::Foreground tell it.
    virtual WindowHandle findTopLevelWindow(const std::string& title) = 0;
    virtual bool isVisible(WindowHandle window) = 0;
    virtual WindowHandle lastActivePopup(WindowHandle window) = 0;
    virtual bool isMaximized(WindowHandle window) = 0;
    virtual void maximize(WindowHandle window) = 0;
    virtual KeyboardTarget keyboardTarget() = 0;
    virtual std::optional<KeyboardFocus> keyboardFocus() { return std::nullopt; }
    virtual bool isMinimized(WindowHandle window) = 0;
    virtual void restore(WindowHandle window) = 0;
    virtual WindowHandle foregroundWindow() = 0;
    virtual bool belongsTo(WindowHandle window, WindowHandle target) = 0;
    virtual bool setForegroundWindow(WindowHandle window) = 0;
    virtual bool readyForKeys(WindowHandle window) = 0;
    // Only where a window can be raised without being activated.
    virtual void bringWindowToTop(WindowHandle window) { static_cast<void>(window); }

    // The desktop paused: the windows may have changed meanwhile, so a
    // finder that keeps what it saw of them looks at them afresh.
    virtual void lookAfresh() {}
};

} // namespace platform::session
