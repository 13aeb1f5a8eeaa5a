#pragma once
// A Linux desktop is one way of typing keys and one way of reaching other
// programs' windows, put together at start for the kind of session (X11,
// or a Wayland compositor and what it offers). The clock and the pause
// are the desktop's own.
#include "platform/desktop.h"
#include "platform/linux/screen_lock.h"
#include "platform/linux/window_finder.h"
#include <memory>

namespace platform::session {

class ComposedDesktop : public Desktop {
public:
    // keepAlive holds what both parts use (a display connection, say), for
    // as long as they live.
    ComposedDesktop(std::unique_ptr<KeyInput> keys, std::unique_ptr<WindowFinder> windows,
                    std::shared_ptr<void> keepAlive = {});
    ~ComposedDesktop() override;

    bool pressKey(std::uint8_t virtualKey) override;
    bool modifiersHeld() override;
    bool typeCharacter(char32_t character) override;
    bool canTypeCharacter(char32_t character) override;

    std::uint64_t nowMs() override;
    std::uint64_t nowUs() override;
    // The windows may change while time passes: the finder looks afresh.
    void pause(unsigned milliseconds) override;
    void pauseUntilUs(std::uint64_t deadlineUs) override;

    WindowHandle findTopLevelWindow(const std::string& title) override;
    bool isVisible(WindowHandle window) override;
    WindowHandle lastActivePopup(WindowHandle window) override;
    bool isMaximized(WindowHandle window) override;
    void maximize(WindowHandle window) override;
    KeyboardTarget keyboardTarget() override;
    std::optional<KeyboardFocus> keyboardFocus() override;
    bool isMinimized(WindowHandle window) override;
    void restore(WindowHandle window) override;
    WindowHandle foregroundWindow() override;
    bool belongsTo(WindowHandle window, WindowHandle target) override;
    bool setForegroundWindow(WindowHandle window) override;
    void bringWindowToTop(WindowHandle window) override;
    bool readyForKeys(WindowHandle window) override;

    // From now on a locked screen holds the keyboard, whatever window the
    // finder sees in front.
    void watchScreenLock(std::unique_ptr<ScreenLock> lock) { screenLock_ = std::move(lock); }

    KeyInput& keys() { return *keys_; }
    WindowFinder& windows() { return *windows_; }

private:
    std::shared_ptr<void> keepAlive_;
    std::unique_ptr<KeyInput> keys_;
    std::unique_ptr<WindowFinder> windows_;
    std::unique_ptr<ScreenLock> screenLock_;
};

} // namespace platform::session
