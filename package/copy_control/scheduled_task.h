#pragma once
// The Task Scheduler task that starts Tavrino at log-on with the highest
// rights, as the README advises for a till program that runs as
// administrator: found by its action, which runs the exe.
#include <string>

namespace copy_control {

// True when an enabled task that may be started on demand, with the
// highest rights, runs that exe (the path in any spelling: quoted, with
// environment variables, short names).
bool taskStartsExe(const std::wstring& exePath);

// Runs that task now, as "schtasks /Run /TN <task>" does; false when there
// is none or the Task Scheduler refuses.
bool runTaskStartingExe(const std::wstring& exePath);

} // namespace copy_control
