#pragma once
// Starts the logging test window (target_window.exe) and reads what it logged.
#include "platform/win32/handles.h"
#include <functional>
#include <string>
#include <vector>

namespace wintest {

struct TargetEvent {
    long long microseconds = 0;
    std::string name; // keydown, keyup, char, activate, deactivate, maximize, ready, dialog-keydown, busy
    int code = -1;
    int scanCode = -1; // key events: from lParam, with 0xE000 added for an extended key
};

// Directory of the running test program, with a trailing backslash.
std::wstring programDirectory();

struct StartedProcess {
    platform::win32::UniqueHandle handle;
    DWORD id = 0;
};
// Throws when the program cannot be started.
StartedProcess startProcess(std::wstring commandLine, const wchar_t* workingDirectory = nullptr);
std::wstring uniqueTempPath(const std::wstring& stem);

class TargetWindow {
public:
    // ShowsModalDialog: a dialog "<title> dialog" over the disabled window.
    // HasHiddenTwin: a window of the same title, made first and never shown.
    // HasEditControl: an edit control with the focus fills the window and
    // logs what it receives.
    enum class Behaviour { Answers, HangsOnMaximize, Hangs, ShowsModalDialog, HasHiddenTwin, HasEditControl };
    explicit TargetWindow(const std::wstring& title, Behaviour behaviour = Behaviour::Answers);
    ~TargetWindow();
    TargetWindow(const TargetWindow&) = delete;
    TargetWindow& operator=(const TargetWindow&) = delete;

    HWND window() const { return window_; }
    // Keeps the window's thread from answering for a while, as a busy
    // program; it logs "busy" when it starts.
    void keepBusy(unsigned milliseconds) const;
    std::vector<TargetEvent> events() const;
    std::vector<int> codes(const std::string& eventName) const;
    std::vector<int> scanCodes(const std::string& eventName) const;
    // Polls the log until the predicate holds or the time is up.
    bool waitUntil(const std::function<bool(const std::vector<TargetEvent>&)>& done,
                   unsigned timeoutMs = 10000) const;
    bool waitForCount(const std::string& eventName, std::size_t count,
                      unsigned timeoutMs = 10000) const;

private:
    std::vector<int> fieldOf(const std::string& eventName, int TargetEvent::*field) const;

    std::wstring logPath_;
    platform::win32::UniqueHandle process_;
    HWND window_ = nullptr;
};

// Runs the message loop of this thread for a while, so posted input and
// notifications reach their windows.
void pumpMessages(unsigned milliseconds);
// Runs the message loop of this thread until done() holds or the time is up;
// true when it held.
bool waitFor(const std::function<bool()>& done, unsigned timeoutMs = 5000);
// The clock of TargetEvent::microseconds, the same in every process.
long long microsecondsNow();

} // namespace wintest
