#include "shell/win32/single_instance.h"
#include "platform/win32/integrity_level.h"
#include "platform/win32/process_end.h"
#include "shell/common/instance_handover.h"
#include "shell/win32/end_request.h"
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

// The named mutex and the instance window of the copy that runs from the
// same executable.
class Win32RunningCopy final : public RunningCopy {
public:
    Win32RunningCopy(const std::wstring& path, platform::win32::UniqueHandle& mutex)
        : path_(path), mutex_(mutex)
    {
    }

    Claim claim() override
    {
        mutex_.reset(CreateMutexW(nullptr, TRUE, mutexName(path_).c_str()));
        const DWORD error = GetLastError();
        // An elevated copy's mutex refuses a process of lower rights.
        if (!mutex_ && error == ERROR_ACCESS_DENIED) return Claim::Refused;
        // Without the mutex nothing can be told: better a second copy than none.
        if (!mutex_ || error != ERROR_ALREADY_EXISTS) return Claim::Ours;
        return Claim::Held;
    }

    bool waitForClaim(unsigned timeoutMs) override
    {
        const DWORD wait = WaitForSingleObject(mutex_.get(), timeoutMs);
        return wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED;
    }

    bool findWindow() override
    {
        running_ = FindWindowW(SingleInstance::WindowClass, path_.c_str());
        return running_ != nullptr;
    }

    bool hasLowerRights() override
    {
        return platform::win32::integrityComparedToOurs(runningProcess()).value_or(0) < 0;
    }

    bool askToShow() override
    {
        // The user just started this process, so it may hand its right to
        // take the foreground on to the copy that shows its window.
        AllowSetForegroundWindow(runningProcess());
        return PostMessageW(running_, ShowSettingsMessage, 0, 0) != FALSE;
    }

    void askToEnd() override { request_.post(running_); }
    bool takeBackRequest() override { return request_.takeBack(); }
    // Its mutex is abandoned then, and the claim this copy's.
    bool endForGood() override { return platform::win32::endProcessForGood(runningProcess()); }

    std::uint64_t nowMs() override { return GetTickCount64(); }
    void pause(unsigned milliseconds) override { Sleep(milliseconds); }

private:
    DWORD runningProcess() const { return platform::win32::processOfWindow(running_); }

    const std::wstring& path_;
    platform::win32::UniqueHandle& mutex_;
    HWND running_ = nullptr;
    EndRequest request_;
};

} // namespace

SingleInstance::SingleInstance(const std::wstring& executablePath) : path_(longForm(executablePath))
{
}

bool SingleInstance::claimOrHandOver(StartedBy startedBy)
{
    Win32RunningCopy copy(path_, mutex_);
    return shell::claimOrHandOver(copy, startedBy) == StartDecision::Run;
}

std::unique_ptr<platform::win32::UtilityWindow>
SingleInstance::listen(std::function<void()> showSettings, std::function<void()> exitProgram,
                       platform::win32::MessageFilter& filter) const
{
    using platform::win32::UtilityWindow;
    auto window = std::make_unique<UtilityWindow>(
        [show = std::move(showSettings), exit = std::move(exitProgram)](
            UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
            if (message == ShowSettingsMessage) {
                show();
                return 0;
            }
            if (message == WM_CLOSE) {
                exit();
                return 0;
            }
            if (message == EndRequestMessage) {
                if (takeEndRequest(wParam, lParam)) exit();
                return 0;
            }
            return std::nullopt;
        },
        UtilityWindow::Kind::HiddenTopLevel, platform::win32::WindowIdentity{WindowClass, path_});
    // A copy started with lower rights asks to be shown; an installer, or a
    // copy with higher rights, asks it to end.
    filter.allowFromLowerRights(window->handle(), ShowSettingsMessage);
    filter.allowFromLowerRights(window->handle(), WM_CLOSE);
    filter.allowFromLowerRights(window->handle(), EndRequestMessage);
    return window;
}

} // namespace shell
