#pragma once
#include <cstdint>

namespace platform {

// A monotonic clock in milliseconds, and a pause of the calling thread.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::uint64_t nowMs() = 0;
    virtual void pause(unsigned milliseconds) = 0;

    // The same clock in microseconds, for keeping keys to a schedule: a
    // pause measured from when a key was sent, not from when its send
    // returned. A clock without the finer grain gives its milliseconds.
    virtual std::uint64_t nowUs() { return nowMs() * 1000; }
    // Pauses until the clock reads deadlineUs; returns at once when that
    // time has passed.
    virtual void pauseUntilUs(std::uint64_t deadlineUs)
    {
        const std::uint64_t now = nowUs();
        if (deadlineUs > now) pause(static_cast<unsigned>((deadlineUs - now + 999) / 1000));
    }
};

} // namespace platform
