#pragma once
// A per-machine install starts Tavrino at every user's log-on from its Run
// entry (HKLM\Software\Microsoft\Windows\CurrentVersion\Run, value
// "Tavrino"). A per-user install of one of those users, left from before,
// would start a second copy at log-on, which would fight it for the port:
// such a start at log-on gives way.
#include <string>

namespace shell {

// True when the machine's Run entry starts a Tavrino.exe other than this one.
bool machineInstallStartsAnother(const std::wstring& exePath);

} // namespace shell
