// Program entry: a hidden settings window with its tray icon, settings
// loaded and the port opened by itself, then the message loop.
#include "platform/win32/executable_path.h"
#include "platform/win32/text.h"
#include "shell/win32/MainForm.h"
#include "shell/win32/application.h"
#include "shell/win32/elevation.h"
#include "shell/win32/machine_install.h"
#include "shell/common/captions.h"
#include "shell/win32/single_instance.h"
#include <commctrl.h>
#include <shellapi.h>
#include <memory>

namespace {

// The Startup shortcut and the Run entry start it with "/logon".
shell::StartedBy startedBy()
{
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (arguments == nullptr) return shell::StartedBy::User;
    bool atLogOn = false;
    for (int index = 1; index < count; ++index) atLogOn = atLogOn || lstrcmpiW(arguments[index], L"/logon") == 0;
    LocalFree(arguments);
    return atLogOn ? shell::StartedBy::LogOn : shell::StartedBy::User;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    // The program's folder is writable by its user: no DLL is taken from it.
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);

    const std::wstring exePath = platform::win32::executablePath();

    // A per-user copy at log-on gives way to the machine's install.
    const shell::StartedBy started = startedBy();
    if (started == shell::StartedBy::LogOn && shell::machineInstallStartsAnother(exePath)) return 0;

    // Elevated from a folder a standard user can change: whoever put his own
    // exe there would have it run with these rights.
    shell::ExePlace place(exePath);
    if (shell::elevatedStart(shell::elevationOf(shell::ownTokenReading()), place) == shell::ElevatedStart::Refuse) {
        MessageBoxW(nullptr, platform::win32::toWide(shell::UnsafeElevatedFolderText).c_str(),
                    platform::win32::toWide(shell::captions::ApplicationTitle).c_str(), MB_OK | MB_ICONERROR);
        return 1;
    }

    // Started again while it runs: the running copy shows its window instead.
    shell::SingleInstance instance(exePath);
    if (!instance.claimOrHandOver(started)) return 0;

    INITCOMMONCONTROLSEX common{sizeof(common), ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS};
    InitCommonControlsEx(&common);
    shell::application::setTitle(shell::captions::ApplicationTitle);

    shell::StartupOptions options;
    options.instance = &instance;
    std::unique_ptr<shell::TfrmTavrino> frmTavrino;
    try {
        // The window is created hidden and stays so until the user opens it.
        frmTavrino = std::make_unique<shell::TfrmTavrino>(options);
    } catch (const shell::StartupEnded&) {
        // Ended before its window was ready: the loop only takes the quit.
        return shell::application::runMessageLoop();
    } catch (const std::exception& error) {
        MessageBoxW(nullptr, platform::win32::toWide(error.what()).c_str(), L"Application Error",
                    MB_OK | MB_ICONERROR);
        return 1;
    }
    shell::application::runMessageLoop();
    frmTavrino.reset();
    return 0;
}
