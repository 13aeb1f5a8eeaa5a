#include "tests/win/port_events.h"
#include "platform/win32/handles.h"
#include <windows.h>
#include <dbt.h>
#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace wintest {

Cable::Cable(int port)
{
    char linuxPath[MAX_PATH] = {};
    const std::string variable = "TAVRINO_CABLE_" + std::to_string(port);
    if (GetEnvironmentVariableA(variable.c_str(), linuxPath, MAX_PATH) == 0)
        throw std::runtime_error("run under with_serial_pair.sh");
    directory_ = std::string("Z:") + linuxPath;
    for (char& c : directory_)
        if (c == '/') c = '\\';
}

void Cable::unplug() const
{
    platform::win32::UniqueHandle flag(
        CreateFileA(path("unplug").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
    waitUntil(true);
}

void Cable::plugIn() const
{
    DeleteFileA(path("unplug").c_str());
    waitUntil(false);
}

std::string Cable::path(const char* name) const { return directory_ + "\\" + name; }

void Cable::waitUntil(bool unplugged) const
{
    for (int i = 0; i < 100; ++i) {
        if ((GetFileAttributesA(path("unplugged").c_str()) != INVALID_FILE_ATTRIBUTES) == unplugged) return;
        Sleep(50);
    }
    throw std::runtime_error("the cable did not follow");
}

namespace {

void announcePort(WPARAM event, const std::wstring& name)
{
    const std::size_t nameAt = offsetof(DEV_BROADCAST_PORT_W, dbcp_name);
    std::vector<unsigned char> notice(nameAt + (name.size() + 1) * sizeof(wchar_t), 0);
    auto* header = reinterpret_cast<DEV_BROADCAST_PORT_W*>(notice.data());
    header->dbcp_size = static_cast<DWORD>(notice.size());
    header->dbcp_devicetype = DBT_DEVTYP_PORT;
    std::memcpy(notice.data() + nameAt, name.c_str(), name.size() * sizeof(wchar_t));
    DWORD_PTR result = 0;
    SendMessageTimeoutW(HWND_BROADCAST, WM_DEVICECHANGE, event, reinterpret_cast<LPARAM>(notice.data()),
                        SMTO_ABORTIFHUNG, 5000, &result);
}

} // namespace

void announcePortArrival(const std::wstring& name) { announcePort(DBT_DEVICEARRIVAL, name); }
void announcePortRemoval(const std::wstring& name) { announcePort(DBT_DEVICEREMOVECOMPLETE, name); }

std::string pendingBytes(const wchar_t* device)
{
    platform::win32::UniqueHandle port(
        CreateFileW(device, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    COMMTIMEOUTS timeouts{};
    timeouts.ReadTotalTimeoutConstant = 500;
    SetCommTimeouts(port.get(), &timeouts);
    char buffer[64];
    DWORD read = 0;
    ReadFile(port.get(), buffer, sizeof(buffer), &read, nullptr);
    return std::string(buffer, read);
}

} // namespace wintest
