#pragma once
// A desktop's windows as a finder that keeps what it saw of them, as KWin's
// does: its answers come from its last look until it is told to look
// afresh. A window asked to come forward is in front a few looks later.
#include "platform/linux/window_finder.h"
#include <optional>

namespace tests {

class FakeWindowFinder final : public platform::session::WindowFinder {
public:
    // The window in front on the desktop itself.
    platform::WindowHandle front = 0;
    // How many looks after the request a window comes forward.
    int looksToComeForward = 2;
    int looks = 0;

    platform::WindowHandle foregroundWindow() override { return look(); }
    bool setForegroundWindow(platform::WindowHandle window) override
    {
        if (requested_ != window) {
            requested_ = window;
            looksLeft_ = looksToComeForward;
        }
        return true;
    }
    bool belongsTo(platform::WindowHandle window, platform::WindowHandle target) override
    {
        return window != 0 && window == target;
    }
    bool readyForKeys(platform::WindowHandle window) override { return look() == window; }
    void lookAfresh() override { seen_.reset(); }

    platform::WindowHandle findTopLevelWindow(const std::string&) override { return 0; }
    bool isVisible(platform::WindowHandle) override { return true; }
    platform::WindowHandle lastActivePopup(platform::WindowHandle window) override { return window; }
    bool isMaximized(platform::WindowHandle) override { return false; }
    void maximize(platform::WindowHandle) override {}
    platform::KeyboardTarget keyboardTarget() override { return {}; }
    bool isMinimized(platform::WindowHandle) override { return false; }
    void restore(platform::WindowHandle) override {}

private:
    platform::WindowHandle look()
    {
        if (!seen_) {
            ++looks;
            if (requested_ != 0 && --looksLeft_ <= 0) front = requested_;
            seen_ = front;
        }
        return *seen_;
    }

    std::optional<platform::WindowHandle> seen_;
    platform::WindowHandle requested_ = 0;
    int looksLeft_ = 0;
};

} // namespace tests
