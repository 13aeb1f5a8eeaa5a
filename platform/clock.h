#pragma once
#include <cstdint>

namespace platform {

// A monotonic clock in milliseconds, and a pause of the calling thread.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::uint64_t nowMs() = 0;
    virtual void pause(unsigned milliseconds) = 0;
};

} // namespace platform
