// Prints the SID of the account this process runs as ("S-1-5-…"), read from
// its token as the installer reads its own.
#include <windows.h>
#include <sddl.h>
#include <cstdio>
#include <vector>

int main()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return 1;
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<BYTE> buffer(size);
    LPSTR text = nullptr;
    const bool ok = size > 0 && GetTokenInformation(token, TokenUser, buffer.data(), size, &size) &&
                    ConvertSidToStringSidA(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text);
    CloseHandle(token);
    if (!ok) return 1;
    std::printf("%s\n", text);
    LocalFree(text);
    return 0;
}
