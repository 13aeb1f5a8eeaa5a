#include "shell/win32/system_events.h"
#include <wtsapi32.h>

namespace shell {

namespace {

constexpr UINT_PTR RegisterAgainTimer = 1;
// At log-on the session services may not be up yet; the registration is
// tried again until they are.
constexpr UINT RegisterAgainMs = 5000;

} // namespace

SystemEvents::SystemEvents(Handlers handlers)
    : handlers_(std::move(handlers)),
      // Not among the DLLs Windows always takes from System32: never from the
      // program's own folder.
      sessionLibrary_(LoadLibraryExW(L"wtsapi32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)),
      window_([this](UINT m, WPARAM w, LPARAM l) { return handleMessage(m, w, l); },
              platform::win32::UtilityWindow::Kind::HiddenTopLevel, {ClassName, L""})
{
    if (sessionLibrary_)
        unregister_ = reinterpret_cast<SessionEndCall>(
            reinterpret_cast<void*>(GetProcAddress(sessionLibrary_.get(), "WTSUnRegisterSessionNotification")));
    registerForSessions();
}

SystemEvents::~SystemEvents()
{
    KillTimer(window_.handle(), RegisterAgainTimer);
    // Before the window goes, as the registration asks.
    if (registered_ && unregister_ != nullptr) unregister_(window_.handle());
}

void SystemEvents::registerForSessions()
{
    if (!sessionLibrary_ || unregister_ == nullptr) return;
    const auto registerWindow = reinterpret_cast<SessionCall>(
        reinterpret_cast<void*>(GetProcAddress(sessionLibrary_.get(), "WTSRegisterSessionNotification")));
    if (registerWindow == nullptr) return;
    registered_ = registerWindow(window_.handle(), NOTIFY_FOR_THIS_SESSION) != FALSE;
    if (registered_)
        KillTimer(window_.handle(), RegisterAgainTimer);
    else
        SetTimer(window_.handle(), RegisterAgainTimer, RegisterAgainMs, nullptr);
}

std::optional<LRESULT> SystemEvents::handleMessage(UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_POWERBROADCAST:
        if (wParam == PBT_APMRESUMEAUTOMATIC && handlers_.resumed) handlers_.resumed();
        return TRUE;
    case WM_WTSSESSION_CHANGE:
        if ((wParam == WTS_CONSOLE_DISCONNECT || wParam == WTS_REMOTE_DISCONNECT) && handlers_.sessionLeft)
            handlers_.sessionLeft();
        if ((wParam == WTS_CONSOLE_CONNECT || wParam == WTS_REMOTE_CONNECT) && handlers_.sessionBack)
            handlers_.sessionBack();
        return 0;
    case WM_TIMER:
        if (wParam != RegisterAgainTimer) return std::nullopt;
        registerForSessions();
        return 0;
    default: return std::nullopt;
    }
}

} // namespace shell
