#include "tests/win/hung_instance.h"
#include "shell/win32/end_request.h"

namespace wintest {

namespace {

constexpr wchar_t ClassName[] = L"TavrinoInstance";

LRESULT CALLBACK ignoreClose(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CLOSE || message == shell::EndRequestMessage) return 0;
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK obeyClose(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CLOSE) {
        PostQuitMessage(0);
        return 0;
    }
    // As the real copy takes the installer's request: only while it stands.
    if (message == shell::EndRequestMessage) {
        if (shell::takeEndRequest(wParam, lParam)) PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

HungInstance::HungInstance(const std::wstring& exePath, Close close)
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = close == Close::Obeyed ? obeyClose : ignoreClose;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = ClassName;
    RegisterClassW(&windowClass);
    // Hidden and top-level, as FindWindow sees the real one.
    window_ = CreateWindowExW(0, ClassName, exePath.c_str(), WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                              windowClass.hInstance, nullptr);
}

HungInstance::~HungInstance()
{
    if (window_ != nullptr) DestroyWindow(window_);
    UnregisterClassW(ClassName, GetModuleHandleW(nullptr));
}

} // namespace wintest
