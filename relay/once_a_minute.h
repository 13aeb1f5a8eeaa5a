#pragma once
// A cause that lasts (a till program that keeps its rights, a screen that
// stays locked) would raise its balloon at every scan; it comes at most
// once a minute instead, so the desktop is not buried in balloons.
#include <cstdint>
#include <optional>

namespace relay {

class OnceAMinute {
public:
    static constexpr std::uint64_t RepeatAfterMs = 60000;

    // True, and now noted, unless it was last true less than a minute ago.
    bool due(std::uint64_t nowMs)
    {
        if (lastDueAt_ && nowMs - *lastDueAt_ < RepeatAfterMs) return false;
        lastDueAt_ = nowMs;
        return true;
    }

private:
    std::optional<std::uint64_t> lastDueAt_;
};

} // namespace relay
