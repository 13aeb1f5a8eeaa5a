#include "platform/linux/posix/monotonic_clock.h"
#include <cerrno>
#include <ctime>

namespace platform::posix {

namespace {

timespec now()
{
    timespec time{};
    clock_gettime(CLOCK_MONOTONIC, &time);
    return time;
}

} // namespace

std::uint64_t monotonicNowMs()
{
    const timespec time = now();
    return static_cast<std::uint64_t>(time.tv_sec) * 1000 + static_cast<std::uint64_t>(time.tv_nsec) / 1000000;
}

std::uint64_t monotonicNowUs()
{
    const timespec time = now();
    return static_cast<std::uint64_t>(time.tv_sec) * 1000000 + static_cast<std::uint64_t>(time.tv_nsec) / 1000;
}

void pauseUntilUs(std::uint64_t deadlineUs)
{
    // An absolute deadline: a signal cuts the sleep short and the sleep
    // resumes to the same moment, and no time is lost between reading the
    // clock and starting to sleep.
    timespec deadline{};
    deadline.tv_sec = static_cast<time_t>(deadlineUs / 1000000);
    deadline.tv_nsec = static_cast<long>(deadlineUs % 1000000) * 1000L;
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}

void pauseMs(unsigned milliseconds) { pauseUntilUs(monotonicNowUs() + std::uint64_t{milliseconds} * 1000); }

} // namespace platform::posix
