#include "platform/win32/dpi.h"

namespace platform::win32 {

namespace {

template <typename Call> void find(Call& call, FunctionLookup lookup, const char* name)
{
    call = reinterpret_cast<Call>(reinterpret_cast<void*>(lookup(name)));
}

// What GetSystemMetrics and AdjustWindowRectEx are scaled for.
UINT systemDpi()
{
    HDC screen = GetDC(nullptr);
    const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
    if (screen != nullptr) ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : USER_DEFAULT_SCREEN_DPI;
}

} // namespace

FARPROC user32Function(const char* name)
{
    // User32 is loaded in every program with a window.
    const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    return user32 != nullptr ? GetProcAddress(user32, name) : nullptr;
}

DpiFunctions::DpiFunctions(FunctionLookup lookup)
{
    find(getDpiForWindow_, lookup, "GetDpiForWindow");
    find(adjustWindowRectExForDpi_, lookup, "AdjustWindowRectExForDpi");
    find(getSystemMetricsForDpi_, lookup, "GetSystemMetricsForDpi");
}

UINT DpiFunctions::dpiForWindow(HWND window) const
{
    if (getDpiForWindow_ != nullptr)
        if (const UINT dpi = getDpiForWindow_(window); dpi != 0) return dpi;
    return systemDpi();
}

void DpiFunctions::adjustWindowRect(RECT& rect, DWORD style, DWORD exStyle, UINT dpi) const
{
    if (adjustWindowRectExForDpi_ != nullptr && adjustWindowRectExForDpi_(&rect, style, FALSE, exStyle, dpi))
        return;
    // The frame of the system DPI, which is what a system without per-monitor
    // frames draws.
    AdjustWindowRectEx(&rect, style, FALSE, exStyle);
}

int DpiFunctions::smallIconSize(UINT dpi) const
{
    if (getSystemMetricsForDpi_ != nullptr)
        if (const int size = getSystemMetricsForDpi_(SM_CXSMICON, dpi); size > 0) return size;
    return MulDiv(GetSystemMetrics(SM_CXSMICON), static_cast<int>(dpi), static_cast<int>(systemDpi()));
}

const DpiFunctions& dpiFunctions()
{
    static const DpiFunctions system;
    return system;
}

} // namespace platform::win32
