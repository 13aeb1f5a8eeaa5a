#pragma once
// What Windows tells a program about the machine's sleep and the user's
// sessions: the wake-up from sleep, and this session giving the screen to
// another (fast user switching, a remote session taken over) or getting it
// back; and the screen turning on again, which is all a till in modern
// standby may say of its wake-up. Heard on a hidden top-level window of its own, because the power
// broadcast goes to top-level windows only.
#include "platform/win32/handles.h"
#include "platform/win32/utility_window.h"
#include <functional>
#include <optional>

namespace shell {

class SystemEvents {
public:
    struct Handlers {
        std::function<void()> resumed;
        std::function<void()> displayOn; // the console's screen on again after it was off
        std::function<void()> sessionLeft;
        std::function<void()> sessionBack;
    };

    explicit SystemEvents(Handlers handlers);
    ~SystemEvents();
    SystemEvents(const SystemEvents&) = delete;
    SystemEvents& operator=(const SystemEvents&) = delete;

    static constexpr wchar_t ClassName[] = L"TavrinoSystemEvents";

private:
    std::optional<LRESULT> handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void registerForSessions();

    using SessionCall = BOOL(WINAPI*)(HWND, DWORD);
    using SessionEndCall = BOOL(WINAPI*)(HWND);

    void powerSettingChanged(const POWERBROADCAST_SETTING& setting);

    Handlers handlers_;
    HPOWERNOTIFY displayNotification_ = nullptr;
    bool displayWasOff_ = false;
    platform::win32::UniqueModule sessionLibrary_;
    SessionEndCall unregister_ = nullptr;
    bool registered_ = false;
    platform::win32::UtilityWindow window_;
};

} // namespace shell
