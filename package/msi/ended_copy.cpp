#include "package/msi/ended_copy.h"
#include <windows.h>

namespace msi_actions {

namespace {

constexpr wchar_t Key[] = L"Software\\Tavrino\\Setup";
constexpr wchar_t Value[] = L"EndedCopy";

// Removes a key that holds neither values nor keys: one left by the record alone.
void removeIfEmpty(const wchar_t* path)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return;
    DWORD keys = 1;
    DWORD values = 1;
    const bool empty = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &keys, nullptr, nullptr, &values, nullptr,
                                        nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
                       keys == 0 && values == 0;
    RegCloseKey(key);
    if (empty) RegDeleteKeyW(HKEY_LOCAL_MACHINE, path);
}

} // namespace

void rememberEndedCopy(EndAnswer how)
{
    const DWORD number = static_cast<DWORD>(how);
    RegSetKeyValueW(HKEY_LOCAL_MACHINE, Key, Value, REG_DWORD, &number, sizeof number);
}

EndAnswer takeEndedCopy()
{
    DWORD number = 0;
    DWORD size = sizeof number;
    const bool found = RegGetValueW(HKEY_LOCAL_MACHINE, Key, Value, RRF_RT_REG_DWORD, nullptr, &number, &size) ==
                       ERROR_SUCCESS;
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, Key);
    removeIfEmpty(L"Software\\Tavrino");
    if (!found) return EndAnswer::NothingRan;
    const auto how = static_cast<EndAnswer>(number);
    return how == EndAnswer::StartDirectly || how == EndAnswer::StartThroughTask ? how : EndAnswer::NothingRan;
}

} // namespace msi_actions
