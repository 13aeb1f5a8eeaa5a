#pragma once
// Runs the real Tavrino.exe from a private copy in a temporary directory (so
// each test has its own settings file) and looks at it from outside.
#include "platform/win32/handles.h"
#include <optional>
#include <string>
#include <vector>

namespace wintest {

// A control as seen from outside: class, text, rectangle in its parent's
// client coordinates, style.
struct ControlInfo {
    HWND handle = nullptr;
    std::wstring className;
    std::string text; // Windows-1251
    RECT rect{};
    LONG_PTR style = 0;
};

std::string windowText(HWND window); // Windows-1251
void setWindowText(HWND window, const std::string& text);
std::vector<ControlInfo> children(HWND parent); // in z-order, which is the tab order
RECT rectInParent(HWND window);
// The top-level window of the process with that class, waiting up to timeoutMs.
HWND findProcessWindow(DWORD processId, const wchar_t* className, unsigned timeoutMs);
// A focused control of another thread's window.
HWND focusOf(HWND window);
// A named control of a settings window (see TavrinoApp::control).
HWND controlOf(HWND form, const std::string& name);
// Waits until the window's text (Windows-1251) is text; false when time is up.
bool waitForText(HWND window, const std::string& text, unsigned timeoutMs);
// Runs a program to its end; its exit code, or nothing when it outlives timeoutMs.
std::optional<DWORD> runToExit(const std::wstring& program, unsigned timeoutMs);

struct MessageBoxInfo {
    HWND handle = nullptr;
    std::string caption;
    std::string text;      // Windows-1251
    std::wstring wideText; // the same as shown, every letter kept
    bool hasIcon = false;
};

class TavrinoApp {
public:
    // settingsFile: content of Tavrino.prm beside the copy; none = no file.
    // folderName: the copy's own folder, in a fresh temporary one.
    explicit TavrinoApp(std::optional<std::string> settingsFile = std::nullopt,
                        const std::wstring& folderName = L"");
    ~TavrinoApp();
    TavrinoApp(const TavrinoApp&) = delete;
    TavrinoApp& operator=(const TavrinoApp&) = delete;

    void start();
    const std::wstring& directory() const { return directory_; }
    std::wstring executablePath() const { return directory_ + L"Tavrino.exe"; }
    std::wstring settingsPath() const { return directory_ + L"Tavrino.prm"; }
    DWORD processId() const { return processId_; }
    HANDLE process() const { return process_.get(); }

    HWND mainWindow(unsigned timeoutMs = 10000) const;
    // A message box of the program, once one is shown.
    std::optional<MessageBoxInfo> waitForBox(unsigned timeoutMs = 10000) const;
    void pressOk(const MessageBoxInfo& box) const;
    // Starts without a usable port and answers the warning that follows;
    // false when no warning came.
    bool startPastPortWarning();
    // Waits until the program is idle with no box shown.
    bool noBoxFor(unsigned milliseconds) const;
    // Waits until the connect button reads "Отключить": the port is open, and
    // what the far end sends from now on is read (not purged by the open).
    bool waitUntilConnected(unsigned timeoutMs = 10000) const;
    // Starts with a usable port: no box, then connected, so a scan sent from
    // now on is typed.
    bool startConnected();
    std::optional<DWORD> waitForExit(unsigned timeoutMs = 10000) const;

    // Named controls of the settings window, found by their place in it;
    // null while the window is still being built.
    HWND control(const std::string& name) const;

private:
    std::wstring root_;
    std::wstring directory_;
    std::optional<std::string> settingsFile_;
    platform::win32::UniqueHandle process_;
    DWORD processId_ = 0;
};

} // namespace wintest
