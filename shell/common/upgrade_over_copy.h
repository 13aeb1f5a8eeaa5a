#pragma once
// What the installer, which runs with the user's rights, does about the
// Tavrino that runs from the folder it installs into. A copy of the same
// rights is ended and started again afterwards. A copy with higher rights
// (started from a scheduled task with the highest privileges, for a till
// program that runs as administrator) must come back with those rights: it
// is ended only when the task that starts it can start it again; otherwise
// it is left running and nothing is replaced, since a copy started by the
// installer would have the user's rights, and Windows would drop its keys.
// Nor is such a task ever started when a standard user could replace the exe
// it runs: whoever put a program of his there would have it started with the
// highest rights, with no prompt.
#include "shell/common/copy_ending.h"

namespace shell {

class InstalledCopy : public EndableCopy {
public:
    // True when a copy of the exe runs.
    virtual bool runs() = 0;
    // True when it runs with higher rights than the installer (or its
    // rights cannot be read).
    virtual bool hasHigherRights() = 0;
    // True when an enabled scheduled task with the highest rights starts it.
    virtual bool hasStartingTask() = 0;
    // True when a standard user could replace the exe (or its rights cannot be read).
    virtual bool changeableByStandardUsers() = 0;
};

enum class UpgradeStart {
    NothingRan,       // nothing to start again
    StartDirectly,    // ended; the installer starts it again itself
    StartThroughTask, // ended; its scheduled task starts it again
    LeftRunning,      // higher rights and no task: it runs on, nothing is replaced
    UnsafeTask,       // higher rights, and a standard user could replace its exe: it runs on, nothing is replaced
    DidNotEnd,        // it could not be ended at all: nothing is replaced
};

// How long a running copy is given to end after it was asked to.
inline constexpr unsigned UpgradeEndWaitMs = 15000;

UpgradeStart endForUpgrade(InstalledCopy& copy);

} // namespace shell
