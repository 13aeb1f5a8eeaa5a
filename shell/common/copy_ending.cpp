#include "shell/common/copy_ending.h"

namespace shell {

bool endCopy(EndableCopy& copy, unsigned askedWaitMs)
{
    copy.askToEnd();
    if (copy.waitForEnd(askedWaitMs)) return true;
    return copy.endForGood() && copy.waitForEnd(EndedForGoodWaitMs);
}

} // namespace shell
