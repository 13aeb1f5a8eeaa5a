#pragma once
#include <functional>

namespace platform {

// A timer that fires OnTimer on the user-interface thread every interval while
// enabled. Disabling and enabling again restarts the countdown.
class Timer {
public:
    virtual ~Timer() = default;
    virtual void setEnabled(bool enabled) = 0;
    virtual bool enabled() const = 0;
    // Takes effect at once: an enabled timer counts the new interval from now.
    virtual void setInterval(unsigned intervalMs) = 0;

    std::function<void()> OnTimer;
};

} // namespace platform
