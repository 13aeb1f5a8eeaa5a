#include "shell/common/instance_handover.h"

namespace shell {

namespace {

StartDecision takeOver(RunningCopy& copy, StartedBy startedBy)
{
    if (endCopy(copy, TakeOverWaitMs)) return StartDecision::Run;
    if (startedBy == StartedBy::User) copy.askToShow();
    return StartDecision::Exit;
}

} // namespace

StartDecision claimOrHandOver(RunningCopy& copy, StartedBy startedBy)
{
    const auto deadline = copy.nowMs() + HandOverWaitMs;
    RunningCopy::Claim claim = copy.claim();
    for (;;) {
        if (claim == RunningCopy::Claim::Ours) return StartDecision::Run;
        if (copy.findWindow()) {
            if (claim == RunningCopy::Claim::Held && copy.hasLowerRights()) return takeOver(copy, startedBy);
            if (startedBy == StartedBy::LogOn || copy.askToShow()) return StartDecision::Exit;
        }
        if (claim == RunningCopy::Claim::Held) {
            // It may end meanwhile; then this one runs.
            if (copy.waitForClaim(HandOverPollMs)) return StartDecision::Run;
        } else {
            // Nothing of a higher copy can be waited on: ask again.
            copy.pause(HandOverPollMs);
            claim = copy.claim();
        }
        if (copy.nowMs() >= deadline) return StartDecision::Exit;
    }
}

} // namespace shell
