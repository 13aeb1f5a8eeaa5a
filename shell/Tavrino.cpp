// Program entry: a hidden settings window with its tray icon, settings
// loaded and the port opened by itself, then the message loop.
#include "shell/MainForm.h"
#include "shell/application.h"
#include "shell/captions.h"
#include "platform/win32/text.h"
#include <commctrl.h>
#include <memory>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    INITCOMMONCONTROLSEX common{sizeof(common), ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS};
    InitCommonControlsEx(&common);
    shell::application::setTitle(shell::captions::ApplicationTitle);

    std::unique_ptr<shell::TfrmTavrino> frmTavrino;
    try {
        // The window is created hidden and stays so until the user opens it.
        frmTavrino = std::make_unique<shell::TfrmTavrino>();
    } catch (const std::exception& error) {
        MessageBoxW(nullptr, platform::win32::toWide(error.what()).c_str(), L"Application Error",
                    MB_OK | MB_ICONERROR);
        return 1;
    }
    shell::application::runMessageLoop();
    frmTavrino.reset();
    return 0;
}
