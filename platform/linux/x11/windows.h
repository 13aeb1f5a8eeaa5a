#pragma once
// Other programs' windows on X: found and activated through the EWMH
// window manager hints, or the bare window tree when no such window
// manager runs.
#include "platform/linux/window_finder.h"
#include <memory>

namespace platform::x11 {

class Connection;

class XWindows final : public session::WindowFinder {
public:
    explicit XWindows(std::shared_ptr<Connection> connection);
    ~XWindows() override;
    XWindows(const XWindows&) = delete;
    XWindows& operator=(const XWindows&) = delete;

    WindowHandle findTopLevelWindow(const std::string& title) override;
    bool isVisible(WindowHandle window) override;
    WindowHandle lastActivePopup(WindowHandle window) override;
    bool isMaximized(WindowHandle window) override;
    void maximize(WindowHandle window) override;
    KeyboardTarget keyboardTarget() override;

    bool isMinimized(WindowHandle window) override;
    void restore(WindowHandle window) override;
    WindowHandle foregroundWindow() override;
    std::optional<KeyboardFocus> keyboardFocus() override;
    bool belongsTo(WindowHandle window, WindowHandle target) override;
    bool setForegroundWindow(WindowHandle window) override;
    void bringWindowToTop(WindowHandle window) override;
    bool readyForKeys(WindowHandle window) override;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace platform::x11
