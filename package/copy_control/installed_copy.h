#pragma once
// The Tavrino that runs from an exe, as the installer meets it: its instance
// window (class "TavrinoInstance", titled with the exe's long path), the
// process behind it, its rights against the installer's, and its task.
#include "platform/win32/handles.h"
#include "shell/common/upgrade_over_copy.h"
#include "shell/win32/end_request.h"
#include <windows.h>
#include <string>

namespace copy_control {

class InstalledCopy final : public shell::InstalledCopy {
public:
    // taskMayStartIt false: the exe is about to go (an upgrade into another
    // folder), so a task that starts it cannot bring it back.
    InstalledCopy(const std::wstring& exePath, bool taskMayStartIt);

    bool runs() override;
    bool hasHigherRights() override;
    bool hasStartingTask() override;
    bool changeableByStandardUsers() override;
    void askToEnd() override;
    bool waitForEnd(unsigned timeoutMs) override;
    bool endForGood() override;
    bool takeBackRequest() override;

private:
    std::wstring path_;
    bool taskMayStartIt_;
    HWND window_ = nullptr;
    DWORD processId_ = 0;
    platform::win32::UniqueHandle process_; // to wait on; opened before it is asked to end
    shell::EndRequest request_;
};

} // namespace copy_control
