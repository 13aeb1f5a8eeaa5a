#include "platform/win32/utility_window.h"
#include <stdexcept>

namespace platform::win32 {

namespace {

constexpr wchar_t ClassName[] = L"TavrinoUtilityWindow";

class RegisteredClass {
public:
    explicit RegisteredClass(WNDPROC procedure)
    {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = ClassName;
        if (RegisterClassExW(&windowClass) == 0)
            throw std::runtime_error("RegisterClassEx failed for the utility window");
    }
    ~RegisteredClass() { UnregisterClassW(ClassName, GetModuleHandleW(nullptr)); }
};

} // namespace

UtilityWindow::UtilityWindow(Handler handler, Kind kind) : handler_(std::move(handler))
{
    static RegisteredClass registered(&UtilityWindow::windowProc);
    HWND parent = kind == Kind::MessageOnly ? HWND_MESSAGE : nullptr;
    window_.reset(CreateWindowExW(0, ClassName, L"", WS_POPUP, 0, 0, 0, 0, parent, nullptr,
                                  GetModuleHandleW(nullptr), this));
    if (!window_) throw std::runtime_error("CreateWindowEx failed for the utility window");
}

LRESULT CALLBACK UtilityWindow::windowProc(HWND window, UINT message, WPARAM wParam,
                                           LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<UtilityWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self != nullptr && self->handler_ && message != WM_NCCREATE && message != WM_NCDESTROY) {
        if (const auto result = self->handler_(message, wParam, lParam)) return *result;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace platform::win32
