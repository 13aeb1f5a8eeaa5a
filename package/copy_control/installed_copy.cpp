#include "package/copy_control/installed_copy.h"
#include "package/copy_control/scheduled_task.h"
#include "platform/win32/integrity_level.h"
#include "platform/win32/process_end.h"
#include "shell/win32/install_rights.h"
#include "shell/win32/single_instance.h"

namespace copy_control {

InstalledCopy::InstalledCopy(const std::wstring& exePath, bool taskMayStartIt)
    : path_(shell::SingleInstance(exePath).path()), taskMayStartIt_(taskMayStartIt)
{
}

bool InstalledCopy::runs()
{
    window_ = FindWindowW(shell::SingleInstance::WindowClass, path_.c_str());
    processId_ = platform::win32::processOfWindow(window_);
    if (processId_ == 0) return false;
    process_.reset(OpenProcess(SYNCHRONIZE, FALSE, processId_));
    return true;
}

bool InstalledCopy::hasHigherRights()
{
    // Rights that cannot be read count as higher: such a copy is only
    // ended when it can be brought back as it was.
    return platform::win32::integrityComparedToOurs(processId_).value_or(1) > 0;
}

bool InstalledCopy::hasStartingTask() { return taskMayStartIt_ && taskStartsExe(path_); }

bool InstalledCopy::changeableByStandardUsers() { return shell::exeChangeableByStandardUsers(path_); }

void InstalledCopy::askToEnd() { request_.post(window_); }

bool InstalledCopy::takeBackRequest() { return request_.takeBack(); }

bool InstalledCopy::waitForEnd(unsigned timeoutMs)
{
    if (process_) return WaitForSingleObject(process_.get(), timeoutMs) == WAIT_OBJECT_0;
    // A process that cannot be waited on has ended once its window is gone.
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    while (IsWindow(window_)) {
        if (GetTickCount64() >= deadline) return false;
        Sleep(100);
    }
    return true;
}

bool InstalledCopy::endForGood() { return platform::win32::endProcessForGood(processId_); }

} // namespace copy_control
