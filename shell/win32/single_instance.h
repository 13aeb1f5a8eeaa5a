#pragma once
// One running copy per installed Tavrino.exe. Copies in other folders, each
// with its own settings file and port, run side by side; the same file
// started again hands over to the copy that runs already, or takes over
// from it when started with higher rights.
#include "platform/win32/handles.h"
#include "platform/win32/message_filter.h"
#include "platform/win32/utility_window.h"
#include "shell/common/instance_handover.h"
#include <functional>
#include <memory>
#include <string>

namespace shell {

class SingleInstance {
public:
    // Class of the window by which a running copy is reached; its title is
    // the full path of that copy's executable. WM_CLOSE sent to it ends the
    // program as the tray menu's exit does (installers rely on this).
    static constexpr wchar_t WindowClass[] = L"TavrinoInstance";

    explicit SingleInstance(const std::wstring& executablePath);
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when this process is now the one copy of its executable. False
    // when another copy runs: that one has been asked to show its settings
    // window (unless this one was started at log-on), and this process
    // should end.
    bool claimOrHandOver(StartedBy startedBy);

    // The window that later copies and installers find; it takes their
    // requests from lower rights too. Keep it no longer than the handlers'
    // targets live.
    std::unique_ptr<platform::win32::UtilityWindow>
    listen(std::function<void()> showSettings, std::function<void()> exitProgram,
           platform::win32::MessageFilter& filter = platform::win32::systemMessageFilter()) const;

    const std::wstring& path() const { return path_; }

private:
    std::wstring path_;
    platform::win32::UniqueHandle mutex_;
};

} // namespace shell
