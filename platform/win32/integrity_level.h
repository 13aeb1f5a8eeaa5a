#pragma once
// Mandatory integrity levels of processes: Windows drops the keys that a
// process injects into a process of a higher level (UIPI).
#include <windows.h>
#include <optional>

namespace platform::win32 {

// The level's RID (SECURITY_MANDATORY_MEDIUM_RID and so on); nothing when
// the process or its token cannot be read.
std::optional<DWORD> integrityLevelOf(DWORD processId);
std::optional<DWORD> integrityLevelOfToken(HANDLE token); // needs TOKEN_QUERY
std::optional<DWORD> ownIntegrityLevel();

// Where that process's level stands beside this one's: below zero lower,
// above zero higher; nothing when either level cannot be read.
std::optional<int> integrityComparedToOurs(DWORD processId);

} // namespace platform::win32
