#pragma once
// Whether a standard user could replace an installed Tavrino.exe: the file
// and its folder, as their security descriptors say.
#include "shell/common/folder_rights.h"
#include <optional>
#include <string>

namespace shell {

// True when the exe or its folder may be changed by anyone but the system
// and the administrators, or when their rights cannot be read.
bool exeChangeableByStandardUsers(const std::wstring& exePath);

// The owner and the access list of a file or folder; nothing when unreadable.
std::optional<ObjectRights> rightsOf(const std::wstring& path);
std::wstring folderOf(const std::wstring& path);

} // namespace shell
