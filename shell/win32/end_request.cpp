#include "shell/win32/end_request.h"
#include <string>

namespace shell {

namespace {

std::wstring semaphoreName(DWORD processId, DWORD cookie)
{
    return L"Local\\TavrinoEndRequest-" + std::to_wstring(processId) + L"-" + std::to_wstring(cookie);
}

// Two requests of one process never share a name.
DWORD nextCookie()
{
    static DWORD last = GetTickCount();
    return ++last;
}

} // namespace

EndRequest::EndRequest()
    : cookie_(nextCookie()),
      semaphore_(CreateSemaphoreW(nullptr, 1, 1, semaphoreName(GetCurrentProcessId(), cookie_).c_str()))
{
}

bool EndRequest::post(HWND window) const
{
    // Without its semaphore it could not be taken back: better not sent.
    if (!semaphore_) return false;
    return PostMessageW(window, EndRequestMessage, GetCurrentProcessId(), cookie_) != FALSE;
}

bool EndRequest::takeBack()
{
    if (!semaphore_) return true;
    return WaitForSingleObject(semaphore_.get(), 0) == WAIT_OBJECT_0;
}

bool takeEndRequest(WPARAM wParam, LPARAM lParam)
{
    const std::wstring name = semaphoreName(static_cast<DWORD>(wParam), static_cast<DWORD>(lParam));
    platform::win32::UniqueHandle semaphore(OpenSemaphoreW(SYNCHRONIZE, FALSE, name.c_str()));
    // A sender of another account may hold it where this copy cannot look:
    // it asked, so it ends.
    if (!semaphore) return GetLastError() == ERROR_ACCESS_DENIED;
    return WaitForSingleObject(semaphore.get(), 0) == WAIT_OBJECT_0;
}

} // namespace shell
