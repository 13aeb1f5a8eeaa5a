#pragma once
#include "platform/timer.h"
#include "platform/win32/utility_window.h"

namespace platform::win32 {

// A timer delivered as WM_TIMER on the thread that created it.
class WindowTimer final : public Timer {
public:
    explicit WindowTimer(unsigned intervalMs);
    ~WindowTimer() override;

    void setEnabled(bool enabled) override;
    bool enabled() const override { return enabled_; }
    void setInterval(unsigned intervalMs) override;

private:
    static constexpr UINT_PTR TimerId = 1;

    UtilityWindow window_;
    unsigned intervalMs_;
    bool enabled_ = false;
};

} // namespace platform::win32
