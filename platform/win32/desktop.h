#pragma once
#include "platform/desktop.h"
#include "platform/win32/handles.h"

namespace platform::win32 {

class Win32Desktop final : public Desktop {
public:
    // A target that takes longer than this over a maximize request, or does
    // not answer at all, no longer holds up typing.
    static constexpr unsigned MaximizeTimeoutMs = 5000;
    // Another program's window may take a moment to become the foreground
    // window; keys sent before that would go nowhere.
    static constexpr unsigned ForegroundWaitMs = 500;

    Win32Desktop();
    ~Win32Desktop() override;

    void pressKey(std::uint8_t virtualKey) override;
    void pause(unsigned milliseconds) override;
    WindowHandle findTopLevelWindow(const std::string& title) override;
    void bringToFront(WindowHandle window) override;
    void maximize(WindowHandle window) override;

    // False where only the coarse fallback pause is available.
    bool highResolutionPause() const { return highResolution_; }

private:
    UniqueHandle pauseTimer_;
    bool highResolution_ = false;
};

} // namespace platform::win32
