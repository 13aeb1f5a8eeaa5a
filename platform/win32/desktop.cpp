#include "platform/win32/desktop.h"
#include "platform/win32/text.h"
#include <memory>

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace platform::win32 {

namespace {
HWND toHwnd(WindowHandle window) { return reinterpret_cast<HWND>(window); }

// Asks for a 1 ms system timer (timeBeginPeriod or timeEndPeriod). The
// multimedia library that has it is loaded only here, where the
// high-resolution timer is missing: loaded with the program it would slow
// every start-up.
void fineTimerPeriod(const char* function)
{
    using UniqueModule =
        std::unique_ptr<std::remove_pointer_t<HMODULE>, FunctionDeleter<FreeLibrary>>;
    static const UniqueModule winmm(LoadLibraryW(L"winmm.dll"));
    using Period = UINT(WINAPI*)(UINT);
    const auto period = winmm ? reinterpret_cast<Period>(
                                    reinterpret_cast<void*>(GetProcAddress(winmm.get(), function)))
                              : nullptr;
    if (period != nullptr) period(1);
}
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
        fineTimerPeriod("timeBeginPeriod");
        pauseTimer_.reset(CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS));
    }
}

Win32Desktop::~Win32Desktop()
{
    if (!highResolution_) fineTimerPeriod("timeEndPeriod");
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
