#include "tests/win/target_process.h"
#include "platform/win32/text.h"
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace wintest {

std::wstring programDirectory()
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring directory(path, length);
    return directory.substr(0, directory.find_last_of(L'\\') + 1);
}

StartedProcess startProcess(std::wstring commandLine, const wchar_t* workingDirectory)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, workingDirectory,
                        &startup, &info))
        throw std::runtime_error("cannot start " + platform::win32::fromWide(commandLine));
    CloseHandle(info.hThread);
    return {platform::win32::UniqueHandle(info.hProcess), info.dwProcessId};
}

std::wstring uniqueTempPath(const std::wstring& stem)
{
    wchar_t directory[MAX_PATH];
    GetTempPathW(MAX_PATH, directory);
    static unsigned counter = 0;
    return std::wstring(directory) + stem + L"-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
           std::to_wstring(++counter);
}

TargetWindow::TargetWindow(const std::wstring& title, Behaviour behaviour)
    : logPath_(uniqueTempPath(L"target") + L".log")
{
    std::wstring commandLine = L"\"" + programDirectory() + L"target_window.exe\" \"" + title +
                               L"\" \"" + logPath_ + L"\"";
    if (behaviour == Behaviour::HangsOnMaximize) commandLine += L" --hang-on-maximize";
    if (behaviour == Behaviour::Hangs) commandLine += L" --hang";
    if (behaviour == Behaviour::ShowsModalDialog) commandLine += L" --modal";
    if (behaviour == Behaviour::HasHiddenTwin) commandLine += L" --hidden-twin";
    if (behaviour == Behaviour::HasEditControl) commandLine += L" --edit";
    process_ = startProcess(std::move(commandLine)).handle;
    if (behaviour != Behaviour::Hangs) WaitForInputIdle(process_.get(), 10000);
    if (!waitForCount("ready", 1)) throw std::runtime_error("target window did not start");
    for (int i = 0; i < 100 && window_ == nullptr; ++i) {
        window_ = FindWindowW(L"TavrinoTestTarget", title.c_str());
        if (window_ == nullptr) Sleep(50);
    }
    if (window_ == nullptr) throw std::runtime_error("target window not found");
}

TargetWindow::~TargetWindow()
{
    if (process_) {
        TerminateProcess(process_.get(), 0);
        WaitForSingleObject(process_.get(), 5000);
    }
    DeleteFileW(logPath_.c_str());
}

void TargetWindow::keepBusy(unsigned milliseconds) const
{
    PostMessageW(window_, WM_APP + 1, milliseconds, 0);
}

std::vector<TargetEvent> TargetWindow::events() const
{
    std::vector<TargetEvent> result;
    FILE* file = _wfsopen(logPath_.c_str(), L"r", 0x40 /* _SH_DENYNO */);
    if (file == nullptr) return result;
    char line[256];
    while (std::fgets(line, sizeof(line), file) != nullptr) {
        std::istringstream fields(line);
        TargetEvent event;
        std::string code;
        if (!(fields >> event.microseconds >> event.name)) continue;
        if (fields >> code) event.code = std::stoi(code, nullptr, 16);
        if (fields >> code) event.scanCode = std::stoi(code, nullptr, 16);
        result.push_back(event);
    }
    std::fclose(file);
    return result;
}

std::vector<int> TargetWindow::fieldOf(const std::string& eventName, int TargetEvent::*field) const
{
    std::vector<int> result;
    for (const auto& event : events())
        if (event.name == eventName) result.push_back(event.*field);
    return result;
}

std::vector<int> TargetWindow::codes(const std::string& eventName) const
{
    return fieldOf(eventName, &TargetEvent::code);
}

std::vector<int> TargetWindow::scanCodes(const std::string& eventName) const
{
    return fieldOf(eventName, &TargetEvent::scanCode);
}

bool TargetWindow::waitUntil(const std::function<bool(const std::vector<TargetEvent>&)>& done,
                             unsigned timeoutMs) const
{
    return waitFor([&] { return done(events()); }, timeoutMs);
}

bool TargetWindow::waitForCount(const std::string& eventName, std::size_t count,
                                unsigned timeoutMs) const
{
    return waitUntil(
        [&](const std::vector<TargetEvent>& all) {
            std::size_t seen = 0;
            for (const auto& event : all) seen += event.name == eventName ? 1 : 0;
            return seen >= count;
        },
        timeoutMs);
}

void pumpMessages(unsigned milliseconds)
{
    const ULONGLONG deadline = GetTickCount64() + milliseconds;
    do {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    } while (GetTickCount64() < deadline);
}

bool waitFor(const std::function<bool()>& done, unsigned timeoutMs)
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        if (done()) return true;
        if (GetTickCount64() > deadline) return false;
        pumpMessages(20);
    }
}

long long microsecondsNow()
{
    LARGE_INTEGER counter, frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return counter.QuadPart * 1000000LL / frequency.QuadPart;
}

} // namespace wintest
