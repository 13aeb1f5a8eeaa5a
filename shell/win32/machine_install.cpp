#include "shell/win32/machine_install.h"
#include "shell/common/run_entry.h"
#include "shell/win32/single_instance.h"
#include <windows.h>

namespace shell {

namespace {

std::wstring machineRunCommand()
{
    constexpr wchar_t Key[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
    DWORD bytes = 0;
    if (RegGetValueW(HKEY_LOCAL_MACHINE, Key, L"Tavrino", RRF_RT_REG_SZ | RRF_SUBKEY_WOW6464KEY, nullptr, nullptr,
                     &bytes) != ERROR_SUCCESS ||
        bytes < sizeof(wchar_t))
        return {};
    std::wstring command(bytes / sizeof(wchar_t), L'\0');
    if (RegGetValueW(HKEY_LOCAL_MACHINE, Key, L"Tavrino", RRF_RT_REG_SZ | RRF_SUBKEY_WOW6464KEY, nullptr,
                     command.data(), &bytes) != ERROR_SUCCESS)
        return {};
    command.resize(wcsnlen(command.c_str(), command.size()));
    return command;
}

} // namespace

bool machineInstallStartsAnother(const std::wstring& exePath)
{
    const std::wstring program = programOfCommand(machineRunCommand());
    if (program.empty()) return false;
    // Both in the long spelling the instance window's title uses.
    const std::wstring theirs = SingleInstance(program).path();
    const std::wstring ours = SingleInstance(exePath).path();
    return CompareStringOrdinal(theirs.data(), static_cast<int>(theirs.size()), ours.data(),
                                static_cast<int>(ours.size()), TRUE) != CSTR_EQUAL;
}

} // namespace shell
