#include "platform/win32/desktop.h"
#include "platform/win32/text.h"
#include <mmsystem.h>

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace platform::win32 {

namespace {
HWND toHwnd(WindowHandle window) { return reinterpret_cast<HWND>(window); }
} // namespace

Win32Desktop::Win32Desktop()
{
    // The default timer tick is about 15.6 ms, far too coarse for a 10 ms
    // pause between keys.
    pauseTimer_.reset(CreateWaitableTimerExW(nullptr, nullptr,
                                             CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                             TIMER_ALL_ACCESS));
    highResolution_ = pauseTimer_.valid();
    if (!highResolution_) {
        timeBeginPeriod(1);
        pauseTimer_.reset(CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS));
    }
}

Win32Desktop::~Win32Desktop()
{
    if (!highResolution_) timeEndPeriod(1);
}

void Win32Desktop::pressKey(std::uint8_t virtualKey) { keybd_event(virtualKey, 0, 0, 0); }

void Win32Desktop::pause(unsigned milliseconds)
{
    LARGE_INTEGER due;
    due.QuadPart = -static_cast<LONGLONG>(milliseconds) * 10000; // relative, 100 ns units
    if (pauseTimer_ && SetWaitableTimer(pauseTimer_.get(), &due, 0, nullptr, nullptr, FALSE)) {
        WaitForSingleObject(pauseTimer_.get(), INFINITE);
        return;
    }
    Sleep(milliseconds);
}

WindowHandle Win32Desktop::findTopLevelWindow(const std::string& title)
{
    const std::wstring wideTitle = toWide(title);
    return reinterpret_cast<WindowHandle>(FindWindowW(nullptr, wideTitle.c_str()));
}

void Win32Desktop::bringToFront(WindowHandle window)
{
    HWND target = toHwnd(window);
    if (!SetForegroundWindow(target)) return;
    const ULONGLONG deadline = GetTickCount64() + ForegroundWaitMs;
    while (GetAncestor(GetForegroundWindow(), GA_ROOTOWNER) != GetAncestor(target, GA_ROOTOWNER) &&
           GetTickCount64() < deadline)
        Sleep(1);
}

void Win32Desktop::maximize(WindowHandle window)
{
    DWORD_PTR result = 0;
    SendMessageTimeoutW(toHwnd(window), WM_SYSCOMMAND, SC_MAXIMIZE, 0, SMTO_ABORTIFHUNG,
                        MaximizeTimeoutMs, &result);
}

} // namespace platform::win32
