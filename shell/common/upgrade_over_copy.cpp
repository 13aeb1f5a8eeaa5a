#include "shell/common/upgrade_over_copy.h"

namespace shell {

UpgradeStart endForUpgrade(InstalledCopy& copy)
{
    if (!copy.runs()) return UpgradeStart::NothingRan;
    const bool higherRights = copy.hasHigherRights();
    if (higherRights && !copy.hasStartingTask()) return UpgradeStart::LeftRunning;
    if (higherRights && copy.changeableByStandardUsers()) return UpgradeStart::UnsafeTask;
    if (!endCopy(copy, UpgradeEndWaitMs)) return UpgradeStart::DidNotEnd;
    return higherRights ? UpgradeStart::StartThroughTask : UpgradeStart::StartDirectly;
}

} // namespace shell
