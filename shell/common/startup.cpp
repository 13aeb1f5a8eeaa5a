#include "shell/common/startup.h"

namespace shell {

void Startup::run()
{
    steps_.listenForOtherCopies();
    if (!steps_.addTrayIcon()) steps_.addTrayIconWhenATrayAppears();
    steps_.buildControls();
    steps_.formCreate();
    ready_ = true;
    if (showPending_) steps_.showWindow();
}

void Startup::showRequested()
{
    if (ready_)
        steps_.showWindow();
    else
        showPending_ = true;
}

} // namespace shell
