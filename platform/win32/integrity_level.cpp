#include "platform/win32/integrity_level.h"
#include "platform/win32/handles.h"
#include <vector>

namespace platform::win32 {

std::optional<DWORD> integrityLevelOfToken(HANDLE token)
{
    DWORD size = 0;
    GetTokenInformation(token, TokenIntegrityLevel, nullptr, 0, &size);
    if (size < sizeof(TOKEN_MANDATORY_LABEL)) return std::nullopt;
    std::vector<unsigned char> buffer(size);
    if (!GetTokenInformation(token, TokenIntegrityLevel, buffer.data(), size, &size)) return std::nullopt;
    const auto* label = reinterpret_cast<const TOKEN_MANDATORY_LABEL*>(buffer.data());
    PSID sid = label->Label.Sid;
    if (sid == nullptr || !IsValidSid(sid) || *GetSidSubAuthorityCount(sid) == 0) return std::nullopt;
    return *GetSidSubAuthority(sid, static_cast<DWORD>(*GetSidSubAuthorityCount(sid) - 1));
}

namespace {

std::optional<DWORD> levelOfProcess(HANDLE process)
{
    HANDLE rawToken = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &rawToken)) return std::nullopt;
    UniqueHandle token(rawToken);
    return integrityLevelOfToken(token.get());
}

} // namespace

std::optional<DWORD> integrityLevelOf(DWORD processId)
{
    // The limited right is what a standard process may still ask of an
    // elevated one.
    UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    if (!process) return std::nullopt;
    return levelOfProcess(process.get());
}

std::optional<DWORD> ownIntegrityLevel() { return levelOfProcess(GetCurrentProcess()); }

std::optional<int> integrityComparedToOurs(DWORD processId)
{
    const auto theirs = integrityLevelOf(processId);
    const auto ours = ownIntegrityLevel();
    if (!theirs || !ours) return std::nullopt;
    return *theirs < *ours ? -1 : *theirs > *ours ? 1 : 0;
}

} // namespace platform::win32
