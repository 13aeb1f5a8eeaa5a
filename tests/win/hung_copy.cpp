// A busy or hung Tavrino in a process of its own, for the installer to end:
//
//   hung_copy.exe <exe path> busy <ms> [guarded]   takes no message for that
//                                                  long (typing a long scan),
//                                                  then obeys a close request
//   hung_copy.exe <exe path> hung [guarded]        ignores every close request
//
// "guarded": its process refuses to be ended from outside (a DACL without
// PROCESS_TERMINATE), as an elevated copy refuses an installer with the
// user's rights. Exits with 0 once it obeyed a close request.
#include "tests/win/hung_instance.h"
#include <windows.h>
#include <aclapi.h>
#include <shellapi.h>
#include <cwchar>
#include <string>
#include <vector>

namespace {

bool refuseToBeEnded()
{
    // Others may still wait on it and read its rights.
    EXPLICIT_ACCESSW access{};
    wchar_t everyone[] = L"EVERYONE";
    BuildExplicitAccessWithNameW(&access, everyone, SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, SET_ACCESS,
                                 NO_INHERITANCE);
    PACL acl = nullptr;
    if (SetEntriesInAclW(1, &access, nullptr, &acl) != ERROR_SUCCESS) return false;
    const DWORD set = SetSecurityInfo(GetCurrentProcess(), SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                      nullptr, acl, nullptr);
    LocalFree(acl);
    return set == ERROR_SUCCESS;
}

std::vector<std::wstring> arguments()
{
    int count = 0;
    LPWSTR* list = CommandLineToArgvW(GetCommandLineW(), &count);
    if (list == nullptr) return {};
    std::vector<std::wstring> result(list + 1, list + count);
    LocalFree(list);
    return result;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    const std::vector<std::wstring> args = arguments();
    if (args.size() < 2) return 2;
    const bool busy = args[1] == L"busy";
    if (busy && args.size() < 3) return 2;
    const unsigned busyMs = busy ? std::wcstoul(args[2].c_str(), nullptr, 10) : 0;
    const bool guarded = args.back() == L"guarded";
    if (guarded && !refuseToBeEnded()) return 3;

    using wintest::HungInstance;
    const HungInstance copy(args[0], busy ? HungInstance::Close::Obeyed : HungInstance::Close::Ignored);
    if (copy.window() == nullptr) return 4;
    Sleep(busyMs);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    return 0;
}
