// The MSI's custom actions. The rules for a running copy are
// copy_control.exe's, as in the setup exe: these only carry its answers
// across the install and show its boxes.
//
//   EndRunningCopy   immediate, before any file or the earlier version
//                    changes: ends the copy of INSTALLDIR, and sets ENDEDCOPY
//                    to how (the number of an EndAnswer; empty: nothing ran)
//   StartEndedCopy   deferred, after the files, and on rollback: starts it
//                    again as it ran. CustomActionData: ENDEDCOPY, "|", the folder
//   InstallSettings  deferred: copies the PRM= file to Tavrino.prm beside the
//                    exe. CustomActionData: the settings file, "|", the folder
//
// Immediate, so that its answer reaches the later actions as a property
// (each runs in a process of its own), and so that it runs before the
// earlier version is removed, which Wine's Windows Installer does at once.
// Folders come with their trailing backslash.
#include "package/msi/copy_helper.h"
#include "package/msi/processes.h"
#include "platform/win32/handles.h"
#include "platform/win32/text.h"
#include <windows.h>
#include <msi.h>
#include <msiquery.h>
#include <string>
#include <utility>

namespace {

using namespace msi_actions;

// Windows-1251, as every text the program shows.
constexpr char CopyDidNotEnd[] = "\xC7\xE0\xEF\xF3\xF9\xE5\xED\xED\xFB\xE9 Tavrino \xED\xE5 "
                                 "\xE7\xE0\xE2\xE5\xF0\xF8\xE8\xEB\xF1\xFF:";
constexpr char EndItByHand[] =
    "\xC7\xE0\xE2\xE5\xF0\xF8\xE8\xF2\xE5 \xE5\xE3\xEE \xEA\xEE\xEC\xE0\xED\xE4\xEE\xE9 "
    "\"\xC7\xE0\xE2\xE5\xF0\xF8\xE8\xF2\xFC \xEF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xF3\" \xE2 \xEC\xE5\xED\xFE "
    "\xE7\xED\xE0\xF7\xEA\xE0 \xE8 \xEF\xEE\xE2\xF2\xEE\xF0\xE8\xF2\xE5.";
constexpr char CopyLeftRunning[] =
    "\xC7\xE0\xEF\xF3\xF9\xE5\xED\xED\xFB\xE9 Tavrino \xF0\xE0\xE1\xEE\xF2\xE0\xE5\xF2 \xF1 \xEF\xF0\xE0\xE2\xE0"
    "\xEC\xE8 \xE0\xE4\xEC\xE8\xED\xE8\xF1\xF2\xF0\xE0\xF2\xEE\xF0\xE0, \xE8 \xE5\xE3\xEE \xED\xE5 \xE7\xE0\xEF"
    "\xF3\xF1\xEA\xE0\xE5\xF2 \xED\xE8 \xEE\xE4\xED\xEE \xE7\xE0\xE4\xE0\xED\xE8\xE5 \xEF\xEB\xE0\xED\xE8\xF0\xEE"
    "\xE2\xF9\xE8\xEA\xE0 \xF1 \xED\xE0\xE8\xE2\xFB\xF1\xF8\xE8\xEC\xE8 \xEF\xF0\xE0\xE2\xE0\xEC\xE8:";
constexpr char LeftRunningNotUpgraded[] =
    "\xCE\xED \xEE\xF1\xF2\xE0\xE2\xEB\xE5\xED \xF0\xE0\xE1\xEE\xF2\xE0\xF2\xFC, Tavrino \xED\xE5 "
    "\xEE\xE1\xED\xEE\xE2\xEB\xB8\xED. ";
constexpr char SettingsUnreadable[] =
    "\xCD\xE5 \xF3\xE4\xE0\xEB\xEE\xF1\xFC \xEF\xF0\xEE\xF7\xE8\xF2\xE0\xF2\xFC \xF4\xE0\xE9\xEB "
    "\xED\xE0\xF1\xF2\xF0\xEE\xE5\xEA:";
constexpr char NotInstalled[] = "Tavrino \xED\xE5 \xF3\xF1\xF2\xE0\xED\xEE\xE2\xEB\xE5\xED.";
constexpr char CannotWrite[] = "\xCD\xE5 \xF3\xE4\xE0\xEB\xEE\xF1\xFC \xE7\xE0\xEF\xE8\xF1\xE0\xF2\xFC "
                               "\xF4\xE0\xE9\xEB:";

std::wstring property(MSIHANDLE install, const wchar_t* name)
{
    DWORD length = 0;
    wchar_t none[1] = L"";
    MsiGetPropertyW(install, name, none, &length);
    std::wstring value(length + 1, L'\0');
    length = static_cast<DWORD>(value.size());
    if (MsiGetPropertyW(install, name, value.data(), &length) != ERROR_SUCCESS) return {};
    value.resize(length);
    return value;
}

// The two parts of a CustomActionData: before the first "|" and after it.
std::pair<std::wstring, std::wstring> actionData(MSIHANDLE install)
{
    const std::wstring data = property(install, L"CustomActionData");
    const auto bar = data.find(L'|');
    if (bar == std::wstring::npos) return {data, {}};
    return {data.substr(0, bar), data.substr(bar + 1)};
}

// A box in a full interface; the log's line in a quiet one.
UINT failWith(MSIHANDLE install, const std::wstring& text)
{
    const MSIHANDLE record = MsiCreateRecord(1);
    MsiRecordSetStringW(record, 0, L"[1]");
    MsiRecordSetStringW(record, 1, text.c_str());
    MsiProcessMessage(install, static_cast<INSTALLMESSAGE>(INSTALLMESSAGE_ERROR | MB_OK | MB_ICONSTOP), record);
    MsiCloseHandle(record);
    return ERROR_INSTALL_FAILURE;
}

std::wstring wide(const char* text) { return platform::win32::toWide(text); }

bool exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool readable(const std::wstring& path)
{
    const platform::win32::UniqueHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return file.valid();
}

} // namespace

extern "C" UINT __stdcall EndRunningCopy(MSIHANDLE install)
{
    const std::wstring folder = property(install, L"INSTALLDIR");
    const EndAnswer answer = endCopyIn(folder);
    const std::wstring exe = folder + L"Tavrino.exe";
    switch (answer) {
    case EndAnswer::NothingRan: return ERROR_SUCCESS;
    case EndAnswer::StartDirectly:
    case EndAnswer::StartThroughTask:
        MsiSetPropertyW(install, L"ENDEDCOPY", std::to_wstring(static_cast<int>(answer)).c_str());
        return ERROR_SUCCESS;
    case EndAnswer::LeftRunning:
        return failWith(install, wide(CopyLeftRunning) + L"\r\n" + exe + L"\r\n\r\n" + wide(LeftRunningNotUpgraded) +
                                     wide(EndItByHand));
    case EndAnswer::DidNotEnd: break;
    }
    return failWith(install, wide(CopyDidNotEnd) + L"\r\n" + exe + L"\r\n\r\n" + wide(EndItByHand));
}

extern "C" UINT __stdcall StartEndedCopy(MSIHANDLE install)
{
    const auto [how, folder] = actionData(install);
    const std::wstring exe = folder + L"Tavrino.exe";
    const bool throughTask = how == std::to_wstring(static_cast<int>(EndAnswer::StartThroughTask));
    if (!throughTask && how != std::to_wstring(static_cast<int>(EndAnswer::StartDirectly))) return ERROR_SUCCESS;
    if (!exists(exe)) return ERROR_SUCCESS;
    // Should its task not start it, directly: the better of the two left.
    if (throughTask && startThroughTask(folder)) return ERROR_SUCCESS;
    startForConsoleUser(exe, folder);
    return ERROR_SUCCESS;
}

extern "C" UINT __stdcall InstallSettings(MSIHANDLE install)
{
    const auto [source, folder] = actionData(install);
    const std::wstring target = folder + L"Tavrino.prm";
    if (source.empty() || !readable(source))
        return failWith(install, wide(SettingsUnreadable) + L"\r\n" + source + L"\r\n\r\n" + wide(NotInstalled));
    // A read-only master's attribute would come along; "Сохранить" needs a writable file.
    SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (!CopyFileW(source.c_str(), target.c_str(), FALSE)) return failWith(install, wide(CannotWrite) + L"\r\n" + target);
    SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
    return ERROR_SUCCESS;
}
