// The flags ClearCommError latches, read as "line errors" or not: a scanner
// at the wrong speed sends noise that must never be typed, while a flag
// about the sending side says nothing of the bytes received. Wine never
// reports any of these over a pty, so only this table shows the rule.
#include "platform/win32/line_errors.h"
#include <gtest/gtest.h>

namespace {

struct FlagCase {
    const char* name;
    DWORD errors;
    bool lineErrors;
};

TEST(LineErrors, EachReceivingFaultCountsAndNothingElseDoes)
{
    const FlagCase cases[] = {
        {"framing error (wrong speed)", CE_FRAME, true},
        {"parity error", CE_RXPARITY, true},
        {"hardware overrun: a byte lost", CE_OVERRUN, true},
        {"input queue overflow", CE_RXOVER, true},
        {"break on the line", CE_BREAK, true},
        {"output queue full (sending side)", CE_TXFULL, false},
        {"no flag at all", 0, false},
        {"a receiving fault beside a sending one", CE_TXFULL | CE_FRAME, true},
    };
    for (const FlagCase& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(platform::win32::lineErrorsIn(row.errors), row.lineErrors);
    }
}

} // namespace
