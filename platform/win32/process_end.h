#pragma once
// Ending another process without asking it, for a copy of Tavrino that did
// not end when asked.
#include <windows.h>

namespace platform::win32 {

// The exit code of a process ended so, telling it apart from a copy that
// ended by its own exit command (0).
inline constexpr UINT EndedForGoodExitCode = 1;

// False when the system refuses: a process with higher rights cannot be
// opened for this from lower ones, nor one whose security forbids it.
bool endProcessForGood(DWORD processId);

// The process that owns a window; 0 when the window is gone.
DWORD processOfWindow(HWND window);

} // namespace platform::win32
