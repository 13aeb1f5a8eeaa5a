#pragma once
// The desktop on X: XTest keys, and windows found and activated through
// the EWMH window manager hints (or the bare window tree when no such
// window manager runs). No X header here, so that Qt code can include it.
#include "platform/desktop.h"
#include <memory>

namespace platform::x11 {

class XDesktop final : public Desktop {
public:
    // Its own connection to the display that DISPLAY names; throws
    // std::runtime_error when that cannot be opened.
    XDesktop();
    ~XDesktop() override;
    XDesktop(const XDesktop&) = delete;
    XDesktop& operator=(const XDesktop&) = delete;

    std::uint64_t nowMs() override;
    void pause(unsigned milliseconds) override;

    bool pressKey(std::uint8_t virtualKey) override;
    WindowHandle findTopLevelWindow(const std::string& title) override;
    bool isVisible(WindowHandle window) override;
    WindowHandle lastActivePopup(WindowHandle window) override;
    bool isMaximized(WindowHandle window) override;
    void maximize(WindowHandle window) override;
    KeyboardTarget keyboardTarget() override;

    bool isMinimized(WindowHandle window) override;
    void restore(WindowHandle window) override;
    WindowHandle foregroundWindow() override;
    bool belongsTo(WindowHandle window, WindowHandle target) override;
    bool setForegroundWindow(WindowHandle window) override;
    void sendEmptyMouseInput() override;
    bool isHung(WindowHandle window) override;
    bool attachInputTo(WindowHandle window) override;
    void detachInputFrom(WindowHandle window) override;
    void bringWindowToTop(WindowHandle window) override;
    bool readyForKeys(WindowHandle window) override;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace platform::x11
