#include "shell/single_instance.h"
#include <cstdint>
#include <cwchar>

namespace shell {

namespace {

constexpr UINT ShowSettingsMessage = WM_APP + 1;

// The same file may be started by another spelling of its path: a short
// 8.3 name, or other letter case.
std::wstring longForm(const std::wstring& path)
{
    const DWORD length = GetLongPathNameW(path.c_str(), nullptr, 0);
    if (length == 0) return path;
    std::wstring result(length, L'\0');
    const DWORD written = GetLongPathNameW(path.c_str(), result.data(), length);
    if (written == 0 || written >= length) return path;
    result.resize(written);
    return result;
}

std::wstring upperCase(const std::wstring& text)
{
    if (text.empty()) return text;
    std::wstring upper(text.size(), L'\0');
    const int length = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, text.data(),
                                     static_cast<int>(text.size()), upper.data(),
                                     static_cast<int>(upper.size()), nullptr, nullptr, 0);
    if (length <= 0) return text;
    upper.resize(static_cast<std::size_t>(length));
    return upper;
}

// A kernel object name has no room for a path's backslashes or length, so
// the mutex is named by a hash of the path with letter case folded.
std::wstring mutexName(const std::wstring& path)
{
    std::uint64_t hash = 14695981039346656037ULL; // FNV-1a
    for (const wchar_t unit : upperCase(path)) {
        hash ^= static_cast<std::uint16_t>(unit);
        hash *= 1099511628211ULL;
    }
    wchar_t digits[17];
    std::swprintf(digits, 17, L"%016llx", static_cast<unsigned long long>(hash));
    return std::wstring(L"Local\\Tavrino-") + digits;
}

bool askToShow(HWND running)
{
    DWORD processId = 0;
    GetWindowThreadProcessId(running, &processId);
    // The user just started this process, so it may hand its right to take
    // the foreground on to the copy that shows its window.
    AllowSetForegroundWindow(processId);
    return PostMessageW(running, ShowSettingsMessage, 0, 0) != FALSE;
}

} // namespace

SingleInstance::SingleInstance(const std::wstring& executablePath) : path_(longForm(executablePath))
{
}

bool SingleInstance::claimOrHandOver()
{
    mutex_.reset(CreateMutexW(nullptr, TRUE, mutexName(path_).c_str()));
    // Without the mutex nothing can be told: better a second copy than none.
    if (!mutex_ || GetLastError() != ERROR_ALREADY_EXISTS) return true;

    const ULONGLONG deadline = GetTickCount64() + HandOverWaitMs;
    for (;;) {
        if (HWND running = FindWindowW(WindowClass, path_.c_str()); running != nullptr)
            if (askToShow(running)) return false;
        // The other copy may end meanwhile; then this one takes over.
        const DWORD wait = WaitForSingleObject(mutex_.get(), 100);
        if (wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED) return true;
        if (GetTickCount64() >= deadline) return false;
    }
}

std::unique_ptr<platform::win32::UtilityWindow>
SingleInstance::listen(std::function<void()> showSettings, std::function<void()> exitProgram) const
{
    using platform::win32::UtilityWindow;
    return std::make_unique<UtilityWindow>(
        [show = std::move(showSettings), exit = std::move(exitProgram)](
            UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (message == ShowSettingsMessage) {
                show();
                return 0;
            }
            if (message == WM_CLOSE) {
                exit();
                return 0;
            }
            return std::nullopt;
        },
        UtilityWindow::Kind::HiddenTopLevel, platform::win32::WindowIdentity{WindowClass, path_});
}

} // namespace shell
