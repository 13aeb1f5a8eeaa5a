#include "relay/reconnect.h"

namespace relay {

Reconnect::Reconnect(LinkControl& link, platform::Timer& timer) : link_(link), timer_(timer)
{
    timer_.OnTimer = [this] { retry(); };
}

void Reconnect::connectionLost()
{
    link_.connectionLost();
    timer_.setEnabled(true);
}

void Reconnect::portArrived()
{
    if (retrying()) retry();
}

void Reconnect::stop() { timer_.setEnabled(false); }

void Reconnect::retry()
{
    if (link_.reopenQuietly()) stop();
}

} // namespace relay
