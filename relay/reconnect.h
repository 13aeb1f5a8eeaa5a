#pragma once
// A scanner that is unplugged and plugged in again comes back by itself:
// after a lost connection, or a start-up connect that failed (a USB adapter
// plugged in after log-on, a port another session still holds), the port is
// reopened quietly, at once when a port arrives and otherwise every two
// seconds, until it opens or the user takes over with the connect button.
#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/timer.h"
#include "relay/link_control.h"
#include "relay/live_settings.h"
#include <cstdint>
#include <optional>
#include <set>
#include <string>

namespace relay {

class Reconnect {
public:
    static constexpr unsigned RetryIntervalMs = 2000;
    // An open that takes this long (an outgoing Bluetooth port while the
    // scanner is off) holds the window and the tray meanwhile, so the
    // retries after it come ever less often, up to the longest interval.
    static constexpr unsigned SlowOpenMs = 500;
    static constexpr unsigned LongestRetryIntervalMs = 30000;
    // A click on "Отключить" this soon after a quiet reopen was aimed at
    // the "Подключить" that stood there a moment before.
    static constexpr unsigned ClickAfterReopenMs = 1000;

    // The timer fires every retry interval while enabled; this object owns
    // its OnTimer and its interval.
    Reconnect(LinkControl& link, const LiveSettings& settings, platform::Timer& timer,
              platform::Clock& clock, platform::Notifier& notifier);

    // The automatic connect at start-up: as a click, with its warning box,
    // and when the port does not open, quiet retries that run while the box
    // is up (nobody may answer it: it can stand behind a full-screen till
    // program) and go on after its OK.
    void connectAtStartUp();
    // The open port failed: show the closed state and start retrying.
    void connectionLost();
    // Windows announced a serial port: retry now, if retrying at all. A port
    // of another name may be the scanner in another USB socket; the user is
    // told once, and that port is never opened by itself.
    void portArrived(const std::string& portName);
    // Windows announced that a port is gone: if it is the open one, that is
    // a loss at once (some drivers keep answering on a removed device).
    void portRemoved(const std::string& portName);
    // Opens the port of the window now, and retries quietly until it opens.
    void reopenNow();
    // The user clicked the connect button: the user decides from here on.
    void connectClicked();
    // The program ends.
    void stop();
    bool retrying() const { return timer_.enabled(); }
    unsigned retryIntervalMs() const { return intervalMs_; }

private:
    void startRetrying();
    void retry();
    void setInterval(unsigned intervalMs);

    LinkControl& link_;
    const LiveSettings& settings_;
    platform::Timer& timer_;
    platform::Clock& clock_;
    platform::Notifier& notifier_;
    unsigned intervalMs_ = RetryIntervalMs;
    std::optional<std::uint64_t> reopenedAt_;
    std::set<std::string> toldAbout_; // ports the user was told of since the loss
};

} // namespace relay
