#pragma once
// Sizes for a window's DPI. The per-DPI functions came with Windows 10 1607;
// tills still run 1507 (LTSB 2015), where the program must start all the
// same, so they are looked up at run time, and where they are missing the
// system-wide DPI stands in.
#include <windows.h>

namespace platform::win32 {

// Finds a user32 function by name; null when the system has none.
using FunctionLookup = FARPROC (*)(const char* name);
FARPROC user32Function(const char* name);

class DpiFunctions {
public:
    explicit DpiFunctions(FunctionLookup lookup = user32Function);

    // The DPI the window is drawn at.
    UINT dpiForWindow(HWND window) const;
    // AdjustWindowRectEx (no menu) with the frame of that DPI.
    void adjustWindowRect(RECT& rect, DWORD style, DWORD exStyle, UINT dpi) const;
    // The system's small icon, the notification area's, at that DPI, in pixels.
    int smallIconSize(UINT dpi) const;

private:
    UINT(WINAPI* getDpiForWindow_)(HWND) = nullptr;
    BOOL(WINAPI* adjustWindowRectExForDpi_)(RECT*, DWORD, BOOL, DWORD, UINT) = nullptr;
    int(WINAPI* getSystemMetricsForDpi_)(int, UINT) = nullptr;
};

// Those of this system, looked up once.
const DpiFunctions& dpiFunctions();

} // namespace platform::win32
