#pragma once
// The MSI's one use of the installer's helper for a running copy,
// copy_control.exe, installed beside Tavrino.exe: its command lines and its
// answers.
#include <optional>
#include <string>

namespace msi_actions {

// What "copy_control.exe end" answered for the copy of a folder's exe.
enum class EndAnswer {
    NothingRan,       // nothing to start again
    StartDirectly,    // ended; to be started again as it was
    StartThroughTask, // ended; its scheduled task starts it again
    LeftRunning,      // higher rights and no task starting it: runs on
    DidNotEnd,        // could not be ended, or the helper could not run
};

// The answer for an exit code of "end" (none when the helper did not run).
EndAnswer endAnswerOf(std::optional<unsigned long> exitCode);

// Ends the copy that runs from the folder (with its trailing backslash).
// A folder without the helper holds no install yet, so no copy of its own.
EndAnswer endCopyIn(const std::wstring& folder);

// Starts the folder's copy through the scheduled task that starts it; false
// when there is none or it did not start.
bool startThroughTask(const std::wstring& folder);

} // namespace msi_actions
