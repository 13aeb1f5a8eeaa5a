#include "shell/win32/elevation.h"
#include "platform/win32/handles.h"
#include "platform/win32/integrity_level.h"
#include "shell/win32/install_rights.h"
#include <windows.h>

namespace shell {

namespace {

using platform::win32::UniqueHandle;

std::optional<ElevationType> elevationType(HANDLE token)
{
    TOKEN_ELEVATION_TYPE type{};
    DWORD size = 0;
    if (!GetTokenInformation(token, TokenElevationType, &type, sizeof(type), &size)) return std::nullopt;
    switch (type) {
    case TokenElevationTypeDefault: return ElevationType::Default;
    case TokenElevationTypeFull: return ElevationType::Full;
    case TokenElevationTypeLimited: return ElevationType::Limited;
    }
    return std::nullopt;
}

std::optional<bool> linkedTokenLower(HANDLE token)
{
    TOKEN_LINKED_TOKEN linked{};
    DWORD size = 0;
    if (!GetTokenInformation(token, TokenLinkedToken, &linked, sizeof(linked), &size)) return std::nullopt;
    const UniqueHandle twin(linked.LinkedToken);
    const auto ours = platform::win32::integrityLevelOfToken(token);
    const auto theirs = platform::win32::integrityLevelOfToken(twin.get());
    if (!ours || !theirs) return std::nullopt;
    return *theirs < *ours;
}

} // namespace

TokenReading ownTokenReading()
{
    HANDLE raw = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &raw)) return {};
    const UniqueHandle token(raw);
    TokenReading reading;
    reading.type = elevationType(token.get());
    if (reading.type == ElevationType::Full) reading.linkedTokenLower = linkedTokenLower(token.get());
    return reading;
}

std::optional<ObjectRights> ExePlace::exeRights() { return rightsOf(exePath_); }

std::optional<ObjectRights> ExePlace::folderRights() { return rightsOf(folderOf(exePath_)); }

} // namespace shell
