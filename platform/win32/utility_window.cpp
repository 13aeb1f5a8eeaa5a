#include "platform/win32/utility_window.h"
#include <list>
#include <stdexcept>

namespace platform::win32 {

namespace {

class RegisteredClass {
public:
    RegisteredClass(const wchar_t* name, WNDPROC procedure) : name_(name)
    {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = name;
        if (RegisterClassExW(&windowClass) == 0)
            throw std::runtime_error("RegisterClassEx failed for the utility window");
    }
    ~RegisteredClass() { UnregisterClassW(name_.c_str(), GetModuleHandleW(nullptr)); }
    RegisteredClass(const RegisteredClass&) = delete;
    RegisteredClass& operator=(const RegisteredClass&) = delete;
    const std::wstring& name() const { return name_; }

private:
    std::wstring name_;
};

void ensureRegistered(const wchar_t* name, WNDPROC procedure)
{
    static std::list<RegisteredClass> classes;
    for (const auto& registered : classes)
        if (registered.name() == name) return;
    classes.emplace_back(name, procedure);
}

} // namespace

UtilityWindow::UtilityWindow(Handler handler, Kind kind, WindowIdentity identity)
    : handler_(std::move(handler))
{
    ensureRegistered(identity.className, &UtilityWindow::windowProc);
    HWND parent = kind == Kind::MessageOnly ? HWND_MESSAGE : nullptr;
    window_.reset(CreateWindowExW(0, identity.className, identity.title.c_str(), WS_POPUP, 0, 0,
                                  0, 0, parent, nullptr, GetModuleHandleW(nullptr), this));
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
