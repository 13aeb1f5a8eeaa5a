#pragma once
// The monotonic clock in milliseconds and in microseconds, and pauses of
// the calling thread that a signal does not cut short.
#include <cstdint>

namespace platform::posix {

std::uint64_t monotonicNowMs();
std::uint64_t monotonicNowUs();
void pauseMs(unsigned milliseconds);
// Until the clock reads deadlineUs, to the timer's grain rather than to
// the millisecond; at once when that has passed.
void pauseUntilUs(std::uint64_t deadlineUs);

} // namespace platform::posix
