// Closing a copy for the uninstaller, which only asks: a copy busy past the
// wait has its request taken back, so that it does not end later, after the
// uninstaller said it would run on; one that took the request as the wait
// ended is waited for.
#include "shell/common/copy_ending.h"
#include "tests/native/fakes.h"
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace {

using fakes::Timeline;

constexpr std::uint64_t Never = std::numeric_limits<std::uint64_t>::max();

// Busy till takesRequestAt, it then takes a queued request and ends 300 ms later.
class Copy final : public shell::EndableCopy {
public:
    Copy(Timeline& timeline, std::uint64_t takesRequestAt) : timeline_(timeline), takesRequestAt_(takesRequestAt) {}

    void askToEnd() override
    {
        timeline_.push_back("end");
        if (takesRequestAt_ != Never) endsAt = takesRequestAt_ + 300;
    }
    bool waitForEnd(unsigned timeoutMs) override
    {
        if (endsAt <= now + timeoutMs) {
            now = std::max(now, endsAt);
            return true;
        }
        now += timeoutMs;
        return false;
    }
    bool endForGood() override
    {
        timeline_.push_back("end for good");
        return false;
    }
    bool takeBackRequest() override
    {
        if (now >= takesRequestAt_) {
            timeline_.push_back("taken already");
            return false;
        }
        timeline_.push_back("take back");
        endsAt = Never;
        return true;
    }

    std::uint64_t now = 0;
    std::uint64_t endsAt = Never;

private:
    Timeline& timeline_;
    std::uint64_t takesRequestAt_;
};

struct CloseCase {
    const char* name;
    std::uint64_t takesRequestAt;
    bool ended;
    Timeline expected;
    bool endsLater;
};

void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class Close : public ::testing::TestWithParam<CloseCase> {};

TEST_P(Close, AsksAndTakesTheRequestBackWhenItDidNotEnd)
{
    const CloseCase& c = GetParam();
    Timeline timeline;
    Copy copy(timeline, c.takesRequestAt);

    EXPECT_EQ(shell::closeCopy(copy, 15000), c.ended);
    EXPECT_EQ(timeline, c.expected);
    EXPECT_EQ(copy.endsAt != Never, c.endsLater);
}

INSTANTIATE_TEST_SUITE_P(Copies, Close,
                         ::testing::Values(CloseCase{"EndingWhenAsked", 0, true, {"end"}, true},
                                           CloseCase{"BusyFor20s", 20000, false, {"end", "take back"}, false},
                                           CloseCase{"Hung", Never, false, {"end", "take back"}, false},
                                           CloseCase{"TakingItAsTheWaitEnds", 15000, true, {"end", "taken already"},
                                                     true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
