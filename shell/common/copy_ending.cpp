#include "shell/common/copy_ending.h"

namespace shell {

namespace {

// The copy did not end in time and could not be ended: the request goes,
// unless the copy took it meanwhile and is ending.
bool takeBackOrWait(EndableCopy& copy)
{
    if (copy.takeBackRequest()) return false;
    return copy.waitForEnd(AcceptedEndWaitMs);
}

} // namespace

bool endCopy(EndableCopy& copy, unsigned askedWaitMs)
{
    copy.askToEnd();
    if (copy.waitForEnd(askedWaitMs)) return true;
    if (copy.endForGood()) return copy.waitForEnd(EndedForGoodWaitMs);
    return takeBackOrWait(copy);
}

bool closeCopy(EndableCopy& copy, unsigned askedWaitMs)
{
    copy.askToEnd();
    if (copy.waitForEnd(askedWaitMs)) return true;
    return takeBackOrWait(copy);
}

} // namespace shell
