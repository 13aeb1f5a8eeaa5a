#include "platform/win32/window_timer.h"

namespace platform::win32 {

WindowTimer::WindowTimer(unsigned intervalMs)
    : window_([this](UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
          if (message != WM_TIMER || wParam != TimerId) return std::nullopt;
          if (enabled_ && OnTimer) OnTimer();
          return 0;
      }),
      intervalMs_(intervalMs)
{
}

WindowTimer::~WindowTimer() { setEnabled(false); }

void WindowTimer::setEnabled(bool enabled)
{
    if (enabled)
        SetTimer(window_.handle(), TimerId, intervalMs_, nullptr); // also restarts the countdown
    else
        KillTimer(window_.handle(), TimerId);
    enabled_ = enabled;
}

void WindowTimer::setInterval(unsigned intervalMs)
{
    intervalMs_ = intervalMs;
    if (enabled_) setEnabled(true);
}

} // namespace platform::win32
