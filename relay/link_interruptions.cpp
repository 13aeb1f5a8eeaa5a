#include "relay/link_interruptions.h"

namespace relay {

void LinkInterruptions::resumed()
{
    if (link_.isOpen()) {
        link_.connectionLost();
        reconnect_.reopenNow();
    } else if (reconnect_.retrying()) {
        reconnect_.reopenNow();
    }
}

void LinkInterruptions::displayOn()
{
    if (link_.isOpen() && link_.portAnswers()) return;
    resumed();
}

void LinkInterruptions::sessionLeft()
{
    if (!link_.isOpen() && !reconnect_.retrying()) return;
    reconnect_.stop();
    if (link_.isOpen()) link_.connectionLost();
    letGoForAnotherSession_ = true;
}

void LinkInterruptions::sessionBack()
{
    if (!letGoForAnotherSession_) return;
    letGoForAnotherSession_ = false;
    reconnect_.reopenNow();
}

} // namespace relay
