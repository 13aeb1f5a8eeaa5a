// Program entry: a hidden settings window with its tray icon, settings
// loaded and the port opened by itself, then the event loop.
#include "platform/linux/posix/file_access.h"
#include "settings/settings_file.h"
#include "shell/common/captions.h"
#include "shell/qt/MainForm.h"
#include "shell/qt/application.h"
#include "shell/qt/single_instance.h"
#include "shell/qt/x_display_check.h"
#include <QApplication>
#include <cstdio>
#include <memory>

int main(int argc, char* argv[])
{
    // Keys go in through XTest and windows are found through X: a session
    // with no X display (Wayland without XWayland) cannot be served.
    const platform::x11::DisplayProbe display = platform::x11::probeDisplay();
    if (!display.noDisplayReason.empty()) {
        std::fputs(shell::qt::noDisplayLine(display.noDisplayReason).c_str(), stderr);
        return 2;
    }
    // Under Wayland with XWayland, Qt would pick Wayland, where keys and
    // windows of X programs are out of reach.
    qputenv("QT_QPA_PLATFORM", "xcb");

    // Started again while it runs: the running copy shows its window instead.
    const platform::posix::PosixFileAccess files;
    shell::qt::SingleInstance instance(files.settingsFilePath(settings::SettingsFileName));
    if (!instance.claimOrHandOver()) return 0;

    QApplication app(argc, argv);
    // The window is hidden most of the time; only the menu's exit ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    shell::qt::application::setTitle(shell::captions::ApplicationTitle);

    shell::qt::StartupOptions options;
    options.instance = &instance;
    std::unique_ptr<shell::qt::TfrmTavrino> frmTavrino;
    try {
        // The window is created hidden and stays so until the user opens it.
        frmTavrino = std::make_unique<shell::qt::TfrmTavrino>(options);
    } catch (const std::exception& error) {
        shell::qt::application::showStartupError(error);
        return 1;
    }
    std::unique_ptr<QMessageBox> missingXTest;
    if (!display.hasXTest) missingXTest = shell::qt::showMissingXTestBox();
    // Ended before the loop (a signal during the start): the loop would never end.
    const int code = frmTavrino->ended() ? 0 : QApplication::exec();
    frmTavrino.reset();
    return code;
}
