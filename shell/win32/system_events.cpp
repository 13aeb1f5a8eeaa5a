#include "shell/win32/system_events.h"
#include <wtsapi32.h>
#include <cstring>

namespace shell {

namespace {

constexpr UINT_PTR RegisterAgainTimer = 1;
// At log-on the session services may not be up yet; the registration is
// tried again until they are.
constexpr UINT RegisterAgainMs = 5000;

// GUID_CONSOLE_DISPLAY_STATE, spelled out so that no GUID library is needed.
constexpr GUID ConsoleDisplayState = {0x6fe69556, 0x704a, 0x47a0, {0x8f, 0x24, 0xc2, 0x8d, 0x93, 0x6f, 0xda, 0x47}};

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
    // Windows answers at once with the present state, which is not a change.
    displayNotification_ =
        RegisterPowerSettingNotification(window_.handle(), &ConsoleDisplayState, DEVICE_NOTIFY_WINDOW_HANDLE);
}

SystemEvents::~SystemEvents()
{
    if (displayNotification_ != nullptr) UnregisterPowerSettingNotification(displayNotification_);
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

void SystemEvents::powerSettingChanged(const POWERBROADCAST_SETTING& setting)
{
    if (!IsEqualGUID(setting.PowerSetting, ConsoleDisplayState) || setting.DataLength < sizeof(DWORD)) return;
    DWORD state = 0;
    std::memcpy(&state, setting.Data, sizeof(state));
    // 0 off, 1 on, 2 dimmed: only on after off is a wake-up.
    if (state == 0) displayWasOff_ = true;
    if (state != 1 || !displayWasOff_) return;
    displayWasOff_ = false;
    if (handlers_.displayOn) handlers_.displayOn();
}

std::optional<LRESULT> SystemEvents::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_POWERBROADCAST:
        if (wParam == PBT_APMRESUMEAUTOMATIC && handlers_.resumed) handlers_.resumed();
        if (wParam == PBT_POWERSETTINGCHANGE && lParam != 0)
            powerSettingChanged(*reinterpret_cast<const POWERBROADCAST_SETTING*>(lParam));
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
