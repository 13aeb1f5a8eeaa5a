#pragma once
// A scanner that is unplugged and plugged in again comes back by itself:
// after a lost connection (and only then) the port is reopened quietly,
// at once when a port arrives and otherwise every two seconds, until it
// opens or the user takes over with the connect button.
#include "platform/timer.h"
#include "relay/link_control.h"

namespace relay {

class Reconnect {
public:
    static constexpr unsigned RetryIntervalMs = 2000;

    // The timer fires every RetryIntervalMs while enabled; this object owns
    // its OnTimer.
    Reconnect(LinkControl& link, platform::Timer& timer);

    // The open port failed: show the closed state and start retrying.
    void connectionLost();
    // A serial port has arrived: retry now, if retrying at all.
    void portArrived();
    // The user clicked the connect button, or the program ends.
    void stop();
    bool retrying() const { return timer_.enabled(); }

private:
    void retry();

    LinkControl& link_;
    platform::Timer& timer_;
};

} // namespace relay
