#pragma once
// A window of our own that only receives messages (timers, notifications) and
// hands them to a callback on the user-interface thread.
#include "platform/win32/handles.h"
#include <functional>
#include <optional>
#include <string>

namespace platform::win32 {

// How other programs can find a window with FindWindow.
struct WindowIdentity {
    const wchar_t* className = L"TavrinoUtilityWindow";
    std::wstring title;
};

class UtilityWindow {
public:
    // Returns nothing for messages it leaves to the default handling.
    using Handler = std::function<std::optional<LRESULT>(UINT message, WPARAM wParam, LPARAM lParam)>;
    enum class Kind { MessageOnly, HiddenTopLevel };
    explicit UtilityWindow(Handler handler, Kind kind = Kind::MessageOnly, WindowIdentity identity = {});
    UtilityWindow(const UtilityWindow&) = delete;
    UtilityWindow& operator=(const UtilityWindow&) = delete;

    HWND handle() const { return window_.get(); }

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    Handler handler_;
    UniqueWindow window_;
};

} // namespace platform::win32
