#pragma once
// What the reference typists share: their arguments (DELAY_MS TEXT) and
// their pause, a clock_nanosleep of the delay.
#include <time.h>
#include <charconv>
#include <optional>
#include <string_view>

namespace bench {

// The delay in milliseconds; none when the arguments are not DELAY_MS TEXT.
inline std::optional<int> typistDelay(int argc, char** argv)
{
    int delayMs = 0;
    const std::string_view delayText = argc == 3 ? argv[1] : "";
    const auto [end, error] = std::from_chars(delayText.data(), delayText.data() + delayText.size(), delayMs);
    if (argc != 3 || error != std::errc() || end != delayText.data() + delayText.size() || delayMs < 0)
        return std::nullopt;
    return delayMs;
}

inline void typistPause(int milliseconds)
{
    const timespec delay{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
    clock_nanosleep(CLOCK_MONOTONIC, 0, &delay, nullptr);
}

} // namespace bench
