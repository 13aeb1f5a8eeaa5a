#include "platform/win32/pause_timer.h"
#include <algorithm>

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace platform::win32 {

namespace {

using TimePeriodCall = unsigned(WINAPI*)(unsigned);

// Releases older than Windows 10 1803 have no high-resolution timer; there
// the system's timer period is raised instead. WINMM is no KnownDLL, so it
// is taken from System32 alone, never from the program's writable folder.
void callTimePeriod(HMODULE library, const char* name)
{
    if (library == nullptr) return;
    if (const auto call = reinterpret_cast<TimePeriodCall>(
            reinterpret_cast<void*>(GetProcAddress(library, name))))
        call(1);
}

} // namespace

PauseTimer::PauseTimer()
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency); // never fails from Windows XP on
    counterFrequency_ = static_cast<std::uint64_t>(frequency.QuadPart);
    // The default timer tick is about 15.6 ms, far too coarse for a 10 ms
    // pause between keys.
    timer_.reset(CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS));
    highResolution_ = timer_.valid();
    if (!highResolution_) {
        timerPeriodLibrary_.reset(LoadLibraryExW(L"winmm.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
        callTimePeriod(timerPeriodLibrary_.get(), "timeBeginPeriod");
        timer_.reset(CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS));
    }
}

PauseTimer::~PauseTimer() { callTimePeriod(timerPeriodLibrary_.get(), "timeEndPeriod"); }

std::uint64_t PauseTimer::nowUs() const
{
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    const auto ticks = static_cast<std::uint64_t>(counter.QuadPart);
    // In two parts, so that the product does not overflow after some days.
    return ticks / counterFrequency_ * 1000000 + ticks % counterFrequency_ * 1000000 / counterFrequency_;
}

void PauseTimer::waitUs(std::uint64_t microseconds)
{
    LARGE_INTEGER due;
    due.QuadPart = -static_cast<LONGLONG>(microseconds) * 10; // relative, 100 ns units
    if (timer_ && SetWaitableTimer(timer_.get(), &due, 0, nullptr, nullptr, FALSE)) {
        WaitForSingleObject(timer_.get(), INFINITE);
        return;
    }
    Sleep(static_cast<DWORD>((microseconds + 999) / 1000));
}

void PauseTimer::learnLateness(std::uint64_t lateUs)
{
    // Up at once to a lateness seen, down by an eighth of the way at each
    // wait that was on time.
    const std::uint64_t wanted = std::min(lateUs + LeastSpinUs, MostSpinUs);
    spinUs_ = wanted >= spinUs_ ? wanted : spinUs_ - (spinUs_ - std::max(wanted, LeastSpinUs)) / 8;
}

void PauseTimer::pauseUntilUs(std::uint64_t deadlineUs)
{
    std::uint64_t now = nowUs();
    if (now < deadlineUs && deadlineUs - now > spinUs_) {
        const std::uint64_t wakeUs = deadlineUs - spinUs_;
        waitUs(wakeUs - now);
        now = nowUs();
        learnLateness(now > wakeUs ? now - wakeUs : 0);
    }
    // A spin of a fraction of a millisecond: giving the processor away here
    // would cost a whole time slice on a busy machine.
    while (now < deadlineUs) {
        YieldProcessor();
        now = nowUs();
    }
}

void PauseTimer::pause(unsigned milliseconds) { waitUs(std::uint64_t{milliseconds} * 1000); }

} // namespace platform::win32
