// Program entry: a hidden settings window with its tray icon, settings
// loaded and the port opened by itself, then the message loop.
#include "platform/win32/executable_path.h"
#include "platform/win32/text.h"
#include "shell/win32/MainForm.h"
#include "shell/win32/application.h"
#include "shell/common/captions.h"
#include "shell/win32/single_instance.h"
#include <commctrl.h>
#include <memory>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    // The program's folder is writable by its user: no DLL is taken from it.
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);

    // Started again while it runs: the running copy shows its window instead.
    shell::SingleInstance instance(platform::win32::executablePath());
    if (!instance.claimOrHandOver()) return 0;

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
