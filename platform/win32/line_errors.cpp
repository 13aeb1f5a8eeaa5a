#include "platform/win32/line_errors.h"

namespace platform::win32 {

bool lineErrorsIn(DWORD errors)
{
    // CE_TXFULL and the other flags are about sending, which a scanner's
    // port never does: they say nothing of the bytes received.
    return (errors & (CE_FRAME | CE_RXPARITY | CE_OVERRUN | CE_RXOVER | CE_BREAK)) != 0;
}

} // namespace platform::win32
