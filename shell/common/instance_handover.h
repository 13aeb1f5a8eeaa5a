#pragma once
// One running copy per installed program: what a copy that starts decides,
// from what it can learn of a copy that runs already. A copy started with
// higher rights (as administrator, for a till program that runs so) takes
// over from one with lower rights, ending it for good should it not end when
// asked; otherwise the running copy stays and is asked to show its window.
#include "platform/clock.h"
#include "shell/common/copy_ending.h"

namespace shell {

// The system's view of the copy that may run already. Its end is the claim
// becoming ours (waitForEnd), and endForGood ends the process whose
// instance window was found.
class RunningCopy : public platform::Clock, public EndableCopy {
public:
    enum class Claim {
        Ours,    // no copy runs: this process holds the claim now
        Held,    // a copy runs, and this process may wait for its claim
        Refused, // a copy with higher rights runs: its claim cannot even be opened
    };
    virtual Claim claim() = 0;
    // True once the claim is ours (the running copy ended); false after timeoutMs.
    virtual bool waitForClaim(unsigned timeoutMs) = 0;
    // Looks for the window by which the running copy is reached.
    virtual bool findWindow() = 0;
    virtual bool hasLowerRights() = 0;
    // Asks it to show its settings window; false when the request did not go.
    virtual bool askToShow() = 0;

    bool waitForEnd(unsigned timeoutMs) final { return waitForClaim(timeoutMs); }
};

enum class StartDecision { Run, Exit };

// A start at log-on (the Startup shortcut, the Run entry, a scheduled task)
// never shows the running copy's window: a till that starts Tavrino twice at
// log-on would otherwise keep its settings window in front, and every scan
// would be refused as going into Tavrino's own window.
enum class StartedBy { User, LogOn };

// A copy that runs may still be starting (waiting for the taskbar, say):
// it is waited for this long to answer.
inline constexpr unsigned HandOverWaitMs = 10000;
// How long a copy that takes over waits for the one it asked to end, before
// it ends that one for good.
inline constexpr unsigned TakeOverWaitMs = 10000;
inline constexpr unsigned HandOverPollMs = 100;

// Never two copies at once: when the running copy neither answers nor ends
// (nor can be ended) in time, this one exits.
StartDecision claimOrHandOver(RunningCopy& copy, StartedBy startedBy);

} // namespace shell
