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
    std::uint64_t spinUs() const { return spinUs_; }

private:
    // A timer ends late by as much as the machine makes it: some tenths of
    // a millisecond with the high-resolution timer on a quiet machine, a
    // millisecond and more with the raised timer period (the fallback) or
    // under load. The last stretch before a deadline is spun so that it is
    // not overrun, and the stretch follows the lateness seen lately.
    static constexpr std::uint64_t LeastSpinUs = 200;
    static constexpr std::uint64_t MostSpinUs = 4000;

    void waitUs(std::uint64_t microseconds);
    void learnLateness(std::uint64_t lateUs);

    UniqueHandle timer_;
    bool highResolution_ = false;
    UniqueModule timerPeriodLibrary_;
    std::uint64_t counterFrequency_ = 1;
    std::uint64_t spinUs_ = 1000;
};

} // namespace platform::win32
