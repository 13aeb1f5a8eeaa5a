#pragma once
// Where one scan ends. A scanner sends a whole code in one burst, ended by a
// carriage return when it is set up for one; the port's 50 ms polls may cut
// that burst anywhere, so a read is no unit. A scan ends at its CR, or where
// the line has been quiet for QuietLineMs.
#include <cstdint>
#include <string_view>

namespace relay {

// Longer than two polls that Windows' timer delivers late (50 ms each, up to
// a tick of 15.6 ms more), so a burst cut by a poll stays one scan; shorter
// than the time a person needs to aim at the next code, so two scans stay two.
inline constexpr std::uint64_t QuietLineMs = 150;

class ScanBoundary {
public:
    // A read arrives: true when it goes on with the scan of the last read,
    // false when it begins a new one.
    bool continuesScan(std::uint64_t nowMs) const
    {
        return open_ && nowMs - lastReadDoneMs_ < QuietLineMs;
    }
    // The end, in a read's text, of the scan whose byte stands at from:
    // just past its CR, or the text's end when the scan goes on in a later read.
    static std::size_t endOfScan(std::string_view text, std::size_t from)
    {
        const std::size_t cr = text.find('\r', from);
        return cr == std::string_view::npos ? text.size() : cr + 1;
    }
    // The read is handled: its last scan is open unless it ended with a CR.
    // The quiet line is timed from here, since the bytes that came while it
    // was typed wait in the port's queue.
    void readDone(std::string_view text, std::uint64_t nowMs)
    {
        open_ = !text.empty() && text.back() != '\r';
        lastReadDoneMs_ = nowMs;
    }

private:
    bool open_ = false;
    std::uint64_t lastReadDoneMs_ = 0;
};

} // namespace relay
