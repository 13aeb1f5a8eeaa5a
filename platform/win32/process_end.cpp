#include "platform/win32/process_end.h"
#include "platform/win32/handles.h"

namespace platform::win32 {

bool endProcessForGood(DWORD processId)
{
    if (processId == 0) return false;
    const UniqueHandle process(OpenProcess(PROCESS_TERMINATE, FALSE, processId));
    return process && TerminateProcess(process.get(), EndedForGoodExitCode) != FALSE;
}

DWORD processOfWindow(HWND window)
{
    DWORD processId = 0;
    if (window == nullptr || GetWindowThreadProcessId(window, &processId) == 0) return 0;
    return processId;
}

} // namespace platform::win32
