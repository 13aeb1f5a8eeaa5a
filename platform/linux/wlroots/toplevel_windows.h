#pragma once
// Other programs' windows on wlroots compositors: found by their title and
// activated through zwlr_foreign_toplevel_management_v1 on Tavrino's seat.
// Each step lists the windows anew, so a handle names a window by its title
// and application id. What keys typed now would reach is told by the X
// side (Tavrino's own windows are X11 windows on XWayland), and by whether
// any window is activated at all.
#include "platform/linux/window_finder.h"
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform::wayland {
class Connection;
}

namespace platform::wlroots {

struct Toplevel;
class ToplevelList;

class ToplevelWindows final : public session::WindowFinder {
public:
    // Throws std::runtime_error when the compositor offers no seat.
    ToplevelWindows(std::shared_ptr<wayland::Connection> connection, std::unique_ptr<session::WindowFinder> xWindows);
    ~ToplevelWindows() override;
    ToplevelWindows(const ToplevelWindows&) = delete;
    ToplevelWindows& operator=(const ToplevelWindows&) = delete;

    WindowHandle findTopLevelWindow(const std::string& title) override;
    bool isVisible(WindowHandle window) override;
    WindowHandle lastActivePopup(WindowHandle window) override;
    bool isMaximized(WindowHandle window) override;
    void maximize(WindowHandle window) override;
    KeyboardTarget keyboardTarget() override;
    // The activated window, in front and with the focus alike.
    std::optional<KeyboardFocus> keyboardFocus() override;

    bool isMinimized(WindowHandle window) override;
    void restore(WindowHandle window) override;
    WindowHandle foregroundWindow() override;
    bool belongsTo(WindowHandle window, WindowHandle target) override;
    bool setForegroundWindow(WindowHandle window) override;
    bool readyForKeys(WindowHandle window) override;

private:
    using Identity = std::pair<std::string, std::string>; // title, application id
    WindowHandle handleOf(const Toplevel& toplevel);
    const Toplevel* find(const ToplevelList& list, WindowHandle window) const;
    // Sends one request to the window, if it is still there.
    template <class Request>
    void ask(WindowHandle window, Request request);

    std::shared_ptr<wayland::Connection> connection_;
    std::unique_ptr<session::WindowFinder> xWindows_;
    void* seat_ = nullptr;
    std::vector<Identity> known_; // handle n is known_[n - 1]
};

} // namespace platform::wlroots
