#pragma once
// Whether a standard user could replace an installed Tavrino.exe: the file
// and its folder, as their security descriptors say.
#include <string>

namespace shell {

// True when the exe or its folder may be changed by anyone but the system
// and the administrators, or when their rights cannot be read.
bool exeChangeableByStandardUsers(const std::wstring& exePath);

} // namespace shell
