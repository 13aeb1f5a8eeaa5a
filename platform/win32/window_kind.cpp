#include "platform/win32/window_kind.h"
#include "platform/win32/handles.h"

namespace platform::win32 {

namespace {

constexpr DWORD CloakedAttribute = 14; // DWMWA_CLOAKED, Windows 8 and later

using GetWindowAttributeCall = HRESULT(WINAPI*)(HWND, DWORD, PVOID, DWORD);

// dwmapi is no KnownDLL, so it is taken from System32 alone, never from the
// program's writable folder; without it no window counts as cloaked.
GetWindowAttributeCall windowAttributeCall()
{
    static const UniqueModule library(LoadLibraryExW(L"dwmapi.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
    static const auto call = library ? reinterpret_cast<GetWindowAttributeCall>(reinterpret_cast<void*>(
                                           GetProcAddress(library.get(), "DwmGetWindowAttribute")))
                                     : nullptr;
    return call;
}

bool isCloaked(HWND window)
{
    const GetWindowAttributeCall call = windowAttributeCall();
    DWORD cloaked = 0;
    return call != nullptr && SUCCEEDED(call(window, CloakedAttribute, &cloaked, sizeof(cloaked))) && cloaked != 0;
}

// A window disabled under a modal dialog of its own: the dialog takes the keys.
bool showsDialog(HWND window)
{
    const HWND popup = GetLastActivePopup(window);
    return popup != nullptr && popup != window && IsWindowVisible(popup) && IsWindowEnabled(popup);
}

} // namespace

text::WindowKind windowKindOf(HWND window)
{
    const auto extendedStyle = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE));
    text::WindowKind kind;
    kind.visible = IsWindowVisible(window) != FALSE;
    kind.enabled = IsWindowEnabled(window) != FALSE;
    kind.showsDialog = !kind.enabled && showsDialog(window);
    kind.toolWindow = (extendedStyle & WS_EX_TOOLWINDOW) != 0;
    kind.takesActivation = (extendedStyle & WS_EX_NOACTIVATE) == 0;
    kind.cloaked = kind.visible && isCloaked(window);
    kind.owned = GetWindow(window, GW_OWNER) != nullptr;
    return kind;
}

} // namespace platform::win32
