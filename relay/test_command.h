#pragma once
#include "platform/desktop.h"
#include "platform/timer.h"
#include "relay/live_settings.h"

namespace relay {

// The "Тест" button: activates the target window 400 ms after the last click
// and then holds the thread for a second, so the user sees what a scan would do.
class TestCommand {
public:
    static constexpr unsigned DelayMs = 400;
    static constexpr unsigned HoldMs = 1000;

    TestCommand(platform::Timer& timer, const LiveSettings& settings, platform::Desktop& desktop);

    // A click restarts the countdown, so clicks in quick succession give one run.
    void click();
    // The timer's handler.
    void run();

private:
    platform::Timer& timer_;
    const LiveSettings& settings_;
    platform::Desktop& desktop_;
};

} // namespace relay
