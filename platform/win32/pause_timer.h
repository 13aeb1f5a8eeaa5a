#pragma once
// The clock that paces keys: the performance counter, and a pause of the
// calling thread that ends at a given reading of it.
#include "platform/win32/handles.h"
#include <cstdint>

namespace platform::win32 {

class PauseTimer {
public:
    PauseTimer();
    ~PauseTimer();
    PauseTimer(const PauseTimer&) = delete;
    PauseTimer& operator=(const PauseTimer&) = delete;

    // Microseconds of the performance counter: monotonic, and the same in
    // every process of the machine.
    std::uint64_t nowUs() const;
    // Returns when nowUs() has reached the deadline; at once when it has.
    void pauseUntilUs(std::uint64_t deadlineUs);
    void pause(unsigned milliseconds);

    // False where only the coarse fallback timer is available.
    bool highResolution() const { return highResolution_; }
    // How long before the deadline the timer hands over to a spin.
    std::uint64_t spinUs() const { return highResolution_ ? HighResolutionSpinUs : CoarseSpinUs; }

private:
    // A high-resolution timer ends up to about half a millisecond late, the
    // system's raised timer period (the fallback) up to a millisecond and
    // more; the last stretch is spun so the deadline is not overrun.
    static constexpr std::uint64_t HighResolutionSpinUs = 700;
    static constexpr std::uint64_t CoarseSpinUs = 2000;

    void waitUs(std::uint64_t microseconds);

    UniqueHandle timer_;
    bool highResolution_ = false;
    UniqueModule timerPeriodLibrary_;
    std::uint64_t counterFrequency_ = 1;
};

} // namespace platform::win32
