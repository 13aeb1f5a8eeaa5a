#include "package/msi/copy_helper.h"
#include "package/msi/processes.h"
#include <windows.h>

namespace msi_actions {

namespace {

// The answers of "copy_control.exe end".
constexpr unsigned long NothingRan = 0;
constexpr unsigned long Ended = 1;
constexpr unsigned long EndedTask = 2;
constexpr unsigned long LeftRunning = 3;

std::wstring quoted(const std::wstring& text) { return L"\"" + text + L"\""; }

std::wstring helperIn(const std::wstring& folder) { return folder + L"copy_control.exe"; }

} // namespace

EndAnswer endAnswerOf(std::optional<unsigned long> exitCode)
{
    if (!exitCode) return EndAnswer::DidNotEnd;
    switch (*exitCode) {
    case NothingRan: return EndAnswer::NothingRan;
    case Ended: return EndAnswer::StartDirectly;
    case EndedTask: return EndAnswer::StartThroughTask;
    case LeftRunning: return EndAnswer::LeftRunning;
    default: return EndAnswer::DidNotEnd;
    }
}

EndAnswer endCopyIn(const std::wstring& folder)
{
    const std::wstring helper = helperIn(folder);
    if (GetFileAttributesW(helper.c_str()) == INVALID_FILE_ATTRIBUTES) return EndAnswer::NothingRan;
    return endAnswerOf(runAndWait(quoted(helper) + L" end " + quoted(folder + L"Tavrino.exe"), folder));
}

bool startThroughTask(const std::wstring& folder)
{
    const std::wstring helper = helperIn(folder);
    return runAndWait(quoted(helper) + L" start-task " + quoted(folder + L"Tavrino.exe"), folder) ==
           std::optional<unsigned long>(0);
}

} // namespace msi_actions
