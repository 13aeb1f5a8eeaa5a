#pragma once
// Looking at what an installer left on a user's machine, and at the Tavrino
// it started: folders, files, shortcuts, the uninstall entry, processes.
#include "platform/win32/handles.h"
#include "tests/win/test_files.h"
#include <shlobj.h>
#include <optional>
#include <string>
#include <vector>

namespace wintest {

// A Windows path for a Linux one (Wine's drive Z: is the root).
std::wstring fromLinuxPath(const std::string& path);
// The Linux path in an environment variable, as a Windows path; empty if unset.
std::wstring pathFromEnvironment(const char* name);

std::wstring knownFolder(REFKNOWNFOLDERID folder);

// The file a .lnk points at; empty if it cannot be read.
std::wstring shortcutTarget(const std::wstring& link);
// The command-line arguments it passes; empty if none or unreadable.
std::wstring shortcutArguments(const std::wstring& link);

// Values under HKEY_CURRENT_USER, or another root.
std::optional<std::wstring> registryText(const std::wstring& key, const wchar_t* name,
                                         HKEY root = HKEY_CURRENT_USER);
std::optional<DWORD> registryNumber(const std::wstring& key, const wchar_t* name);
bool registryKeyExists(const std::wstring& key, HKEY root = HKEY_CURRENT_USER);

// Starts a command line and waits for its exit code; none on time-out.
std::optional<DWORD> runAndWait(std::wstring commandLine, unsigned timeoutMs = 60000);

// The running Tavrino of that exe: its instance window (class
// "TavrinoInstance", titled with the exe's path), waiting up to timeoutMs.
HWND instanceWindow(const std::wstring& exePath, unsigned timeoutMs);
DWORD processOf(HWND window);
// A handle to wait on a process and read its exit code.
platform::win32::UniqueHandle openProcess(DWORD processId);
std::optional<DWORD> exitCodeAfter(HANDLE process, unsigned timeoutMs);
// Asks the copy of that exe to end the way its tray menu does; its exit code.
std::optional<DWORD> endTavrino(const std::wstring& exePath, unsigned timeoutMs = 15000);

// The file held open as a virus scanner holds it: others may read it, but
// neither write, rename nor delete it while the handle lives.
platform::win32::UniqueHandle holdOpen(const std::wstring& path);
// A shown dialog box of that process other than its main window (the
// message box with the text in its 0xFFFF control), waiting up to timeoutMs.
HWND processBox(DWORD processId, HWND mainWindow, unsigned timeoutMs);
// The shown control of the installer's page with that text (Windows-1251),
// once the page is there; null after timeoutMs.
HWND shownControl(HWND wizard, const std::string& text, unsigned timeoutMs = 20000);
// Goes on from the installer's page that shows that control (its text,
// Windows-1251) with the Next button, once the page is there. A page not
// ready yet drops a click: it is clicked again while it stays, but never
// while an earlier click may still be on its way. False when the page did
// not show, or did not go, within timeoutMs.
bool nextFrom(HWND wizard, const std::string& controlText, unsigned timeoutMs = 30000);

} // namespace wintest
