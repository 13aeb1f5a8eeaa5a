// The Windows desktop's clock and its pause until a deadline, which the
// relay keeps keys to a schedule by.
#include "platform/win32/desktop.h"
#include "tests/win/target_process.h"
#include <gtest/gtest.h>

namespace {

using platform::win32::Win32Desktop;

// The clock is the one the logging window stamps its events with, so the
// gaps between keys that it logs are measured on the schedule's own clock.
TEST(PauseClock, ReadsThePerformanceCounterInMicrosecondsAndMilliseconds)
{
    Win32Desktop desktop;
    for (int i = 0; i < 100; ++i) {
        const long long before = wintest::microsecondsNow();
        const auto microseconds = static_cast<long long>(desktop.nowUs());
        const auto milliseconds = static_cast<long long>(desktop.nowMs());
        const long long after = wintest::microsecondsNow();
        ASSERT_LE(before, microseconds);
        ASSERT_LE(microseconds, after);
        ASSERT_LE(before / 1000, milliseconds);
        ASSERT_LE(milliseconds, after / 1000);
    }
}

// Never early, whatever is left to the deadline: less than the spin at the
// end, about a timer's lateness, and several timer periods.
TEST(PauseClock, APauseUntilADeadlineNeverEndsBeforeIt)
{
    Win32Desktop desktop;
    for (const std::uint64_t left : {0u, 50u, 400u, 999u, 1001u, 2500u, 10000u, 16000u, 31250u}) {
        for (int round = 0; round < 5; ++round) {
            const std::uint64_t deadline = desktop.nowUs() + left;
            desktop.pauseUntilUs(deadline);
            const long long now = wintest::microsecondsNow();
            EXPECT_GE(now, static_cast<long long>(deadline)) << left << " us ahead, round " << round;
        }
    }
}

TEST(PauseClock, ADeadlineThatHasPassedDoesNotPause)
{
    Win32Desktop desktop;
    const std::uint64_t start = desktop.nowUs();
    for (int i = 0; i < 1000; ++i) desktop.pauseUntilUs(start);
    // A thousand timer waits would take a second or more; a thousand
    // returns at once take far less than one.
    EXPECT_LT(desktop.nowUs() - start, 500000u);
}

} // namespace
