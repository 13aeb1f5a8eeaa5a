#pragma once
// The monotonic clock in milliseconds, and a pause of the calling thread
// that a signal does not cut short.
#include <cstdint>

namespace platform::posix {

std::uint64_t monotonicNowMs();
void pauseMs(unsigned milliseconds);

} // namespace platform::posix
