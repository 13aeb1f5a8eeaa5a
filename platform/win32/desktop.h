#pragma once
#include "platform/desktop.h"
#include "platform/win32/handles.h"
#include "platform/win32/pause_timer.h"

namespace platform::win32 {

class Win32Desktop final : public Desktop {
public:
    // How long typing waits for a target to take a maximize request; a busy
    // one still maximizes when it gets to it.
    static constexpr unsigned MaximizeTimeoutMs = 250;

    Win32Desktop();
    ~Win32Desktop() override;
    Win32Desktop(const Win32Desktop&) = delete;
    Win32Desktop& operator=(const Win32Desktop&) = delete;

    bool pressKey(std::uint8_t virtualKey) override;
    bool modifiersHeld() override;
    bool typeCharacter(char32_t character) override;
    bool canTypeCharacter(char32_t character) override;
    void pause(unsigned milliseconds) override;
    std::uint64_t nowMs() override;
    std::uint64_t nowUs() override;
    void pauseUntilUs(std::uint64_t deadlineUs) override;
    WindowHandle findTopLevelWindow(const std::string& title) override;
    bool isVisible(WindowHandle window) override;
    WindowHandle lastActivePopup(WindowHandle window) override;
    bool isMaximized(WindowHandle window) override;
    void maximize(WindowHandle window) override;
    KeyboardTarget keyboardTarget() override;
    // GetForegroundWindow and its thread's focus (GetGUIThreadInfo): no
    // message to a thread that may hang, so cheap enough before every key.
    std::optional<KeyboardFocus> keyboardFocus() override;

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

    // False where only the coarse fallback pause is available.
    bool highResolutionPause() const { return timer_.highResolution(); }

private:
    PauseTimer timer_;
    DWORD attachedThread_ = 0;
};

} // namespace platform::win32
