#include "relay/test_command.h"
#include "relay/window_activation.h"

namespace relay {

TestCommand::TestCommand(platform::Timer& timer, const LiveSettings& settings,
                         platform::Desktop& desktop)
    : timer_(timer), settings_(settings), desktop_(desktop)
{
}

void TestCommand::click()
{
    timer_.setEnabled(false);
    timer_.setEnabled(true);
}

void TestCommand::run()
{
    timer_.setEnabled(false);
    if (!settings_.activateWindow()) return;
    activateTargetWindow(settings_.targetTitle(), settings_.maximizeWindow(), desktop_);
    desktop_.pause(HoldMs);
}

} // namespace relay
