// The installer's helper for a Tavrino that runs from the folder it
// installs into, extracted and run by it:
//
//   copy_control.exe end <exe> [moving]   ends the copy of that exe for the upgrade
//   copy_control.exe start-task <exe>     starts it again through its scheduled task
//   copy_control.exe close <exe>          asks the copy of that exe to end (the uninstaller)
//
// "moving": the upgrade goes into another folder and removes this exe.
// Exit codes of "end": 0 nothing ran; 1 ended, to be started again by the
// installer; 2 ended, to be started again through its task; 3 it runs with
// higher rights and no task starts it: left running; 4 it could not be
// ended; 5 it runs with higher rights and a standard user could replace the
// exe its task starts: left running, as that task is never started.
// "start-task": 0 started, 1 not, 5 refused, a standard user could replace
// the exe. "close": 0 nothing ran, 1 ended, 4 it did not end in time (and
// its request to end was taken back). 9: a command line it does not know.
#include "package/copy_control/installed_copy.h"
#include "package/copy_control/scheduled_task.h"
#include "shell/win32/install_rights.h"
#include <windows.h>
#include <shellapi.h>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int ChangeableExe = 5;
constexpr int UnknownCommand = 9;

int exitCodeOf(shell::UpgradeStart start)
{
    switch (start) {
    case shell::UpgradeStart::NothingRan: return 0;
    case shell::UpgradeStart::StartDirectly: return 1;
    case shell::UpgradeStart::StartThroughTask: return 2;
    case shell::UpgradeStart::LeftRunning: return 3;
    case shell::UpgradeStart::DidNotEnd: return 4;
    case shell::UpgradeStart::UnsafeTask: return ChangeableExe;
    }
    return 4;
}

struct FreeArguments {
    void operator()(LPWSTR* arguments) const { LocalFree(arguments); }
};

std::vector<std::wstring> arguments()
{
    int count = 0;
    const std::unique_ptr<LPWSTR, FreeArguments> list(CommandLineToArgvW(GetCommandLineW(), &count));
    if (!list) return {};
    return std::vector<std::wstring>(list.get() + 1, list.get() + count);
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    const std::vector<std::wstring> args = arguments();
    if (args.size() >= 2 && args[0] == L"end") {
        const bool moving = args.size() >= 3 && args[2] == L"moving";
        copy_control::InstalledCopy copy(args[1], !moving);
        return exitCodeOf(shell::endForUpgrade(copy));
    }
    if (args.size() == 2 && args[0] == L"close") {
        copy_control::InstalledCopy copy(args[1], false);
        if (!copy.runs()) return exitCodeOf(shell::UpgradeStart::NothingRan);
        return shell::closeCopy(copy, shell::UpgradeEndWaitMs) ? exitCodeOf(shell::UpgradeStart::StartDirectly)
                                                             : exitCodeOf(shell::UpgradeStart::DidNotEnd);
    }
    if (args.size() == 2 && args[0] == L"start-task") {
        // The task runs with the highest rights whatever lies at its path.
        if (shell::exeChangeableByStandardUsers(args[1])) return ChangeableExe;
        return copy_control::runTaskStartingExe(args[1]) ? 0 : 1;
    }
    return UnknownCommand;
}
