// The floor for Tavrino's start-up: a program that only makes a hidden window
// and adds a notification-area icon with a tooltip, then waits until the
// window is closed.
//   minimal_tray [--common-controls]
// With --common-controls it first loads and initializes the common controls,
// as every program with Tavrino's controls must, and nothing more.
#include "platform/win32/handles.h"
#include <shellapi.h>
#include <commctrl.h>

namespace {

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

using platform::win32::UniqueModule;

// Loaded by name, so that without the option the program does not load it.
UniqueModule initCommonControls()
{
    UniqueModule library(LoadLibraryW(L"comctl32.dll"));
    using Init = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
    const auto init = library ? reinterpret_cast<Init>(
                                    reinterpret_cast<void*>(GetProcAddress(library.get(), "InitCommonControlsEx")))
                              : nullptr;
    INITCOMMONCONTROLSEX common{sizeof(common), ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS};
    if (init != nullptr) init(&common);
    return library;
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int)
{
    const UniqueModule commonControls =
        lstrcmpW(commandLine, L"--common-controls") == 0 ? initCommonControls() : nullptr;

    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = L"MinimalTray";
    RegisterClassExW(&windowClass);
    const platform::win32::UniqueWindow window(CreateWindowExW(
        0, windowClass.lpszClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr));
    if (!window) return 1;

    NOTIFYICONDATAW icon{};
    icon.cbSize = sizeof(icon);
    icon.hWnd = window.get();
    icon.uID = 1;
    icon.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    icon.uCallbackMessage = WM_APP + 1;
    icon.hIcon = LoadIconW(nullptr, IDI_APPLICATION); // shared: not destroyed
    lstrcpynW(icon.szTip, L"Minimal", ARRAYSIZE(icon.szTip));
    if (!Shell_NotifyIconW(NIM_ADD, &icon)) return 1;

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    Shell_NotifyIconW(NIM_DELETE, &icon);
    return 0;
}
