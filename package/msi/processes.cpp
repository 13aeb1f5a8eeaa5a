#include "package/msi/processes.h"
#include "platform/win32/handles.h"
#include <windows.h>
#include <userenv.h>
#include <wtsapi32.h>
#include <vector>

namespace msi_actions {

namespace {

using platform::win32::UniqueHandle;

bool runsAsSystem()
{
    HANDLE raw = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &raw)) return false;
    const UniqueHandle token(raw);
    DWORD size = 0;
    GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
    std::vector<BYTE> buffer(size);
    if (size == 0 || !GetTokenInformation(token.get(), TokenUser, buffer.data(), size, &size)) return false;
    return IsWellKnownSid(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, WinLocalSystemSid) != FALSE;
}

class EnvironmentBlock {
public:
    explicit EnvironmentBlock(HANDLE token)
    {
        if (!CreateEnvironmentBlock(&block_, token, FALSE)) block_ = nullptr;
    }
    ~EnvironmentBlock()
    {
        if (block_ != nullptr) DestroyEnvironmentBlock(block_);
    }
    EnvironmentBlock(const EnvironmentBlock&) = delete;
    EnvironmentBlock& operator=(const EnvironmentBlock&) = delete;
    void* get() const { return block_; }

private:
    void* block_ = nullptr;
};

bool closeStarted(BOOL started, const PROCESS_INFORMATION& process)
{
    if (!started) return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

} // namespace

std::optional<unsigned long> runAndWait(const std::wstring& commandLine, const std::wstring& folder)
{
    std::wstring line = commandLine;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, folder.c_str(),
                        &startup, &process))
        return std::nullopt;
    CloseHandle(process.hThread);
    const UniqueHandle running(process.hProcess);
    DWORD code = 0;
    if (WaitForSingleObject(running.get(), INFINITE) != WAIT_OBJECT_0 || !GetExitCodeProcess(running.get(), &code))
        return std::nullopt;
    return code;
}

bool startForConsoleUser(const std::wstring& exe, const std::wstring& folder)
{
    std::wstring line = L"\"" + exe + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!runsAsSystem())
        return closeStarted(
            CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup, &process),
            process);

    HANDLE raw = nullptr;
    if (!WTSQueryUserToken(WTSGetActiveConsoleSessionId(), &raw)) return false;
    const UniqueHandle token(raw);
    const EnvironmentBlock environment(token.get());
    wchar_t desktop[] = L"winsta0\\default";
    startup.lpDesktop = desktop;
    return closeStarted(CreateProcessAsUserW(token.get(), nullptr, line.data(), nullptr, nullptr, FALSE,
                                             CREATE_UNICODE_ENVIRONMENT, environment.get(), folder.c_str(), &startup,
                                             &process),
                        process);
}

} // namespace msi_actions
