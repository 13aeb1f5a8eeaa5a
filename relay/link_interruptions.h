#pragma once
// What the machine's sleep and the user's sessions do to an open port. A USB
// serial driver often keeps a dead handle over a sleep, so the port is
// opened anew on waking. With fast user switching, the copy in the session
// that was left would keep the port from the copy in the new one, so it lets
// the port go until its session is back.
#include "relay/link_control.h"
#include "relay/reconnect.h"

namespace relay {

class LinkInterruptions {
public:
    LinkInterruptions(LinkControl& link, Reconnect& reconnect) : link_(link), reconnect_(reconnect) {}

    // The machine woke up: an open port is closed and opened again, and a
    // failure there is a loss, retried quietly. A port already retried is
    // tried at once.
    void resumed();
    // The screen came back on. A till in modern standby may wake without
    // saying it resumed; an open port is opened anew only when its device
    // no longer answers, so a working port is never interrupted. A port
    // already retried is tried at once.
    void displayOn();
    // Another session has the screen: an open or retried port is closed and
    // left alone.
    void sessionLeft();
    // This session has the screen again: the port let go when it was left
    // is opened again, retried quietly when it does not open.
    void sessionBack();

private:
    LinkControl& link_;
    Reconnect& reconnect_;
    bool letGoForAnotherSession_ = false;
};

} // namespace relay
