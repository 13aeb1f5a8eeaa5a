#include "relay/foreground_policy.h"
#include <array>
#include <functional>

namespace relay {

namespace {

using platform::WindowHandle;

class Attempts {
public:
    Attempts(WindowHandle target, platform::Foreground& desktop) : target_(target), desktop_(desktop) {}

    bool inFront() { return desktop_.belongsTo(desktop_.foregroundWindow(), target_); }

    bool plain() { return desktop_.setForegroundWindow(target_); }

    bool afterOwnInput()
    {
        desktop_.sendEmptyMouseInput();
        return desktop_.setForegroundWindow(target_);
    }

    bool attachedToForeground()
    {
        const WindowHandle current = desktop_.foregroundWindow();
        // Attaching to a thread that does not answer could leave this one
        // waiting with it.
        if (current == 0 || desktop_.isHung(current)) return false;
        if (!desktop_.attachInputTo(current)) return false;
        struct Detach {
            platform::Foreground& desktop;
            WindowHandle window;
            ~Detach() { desktop.detachInputFrom(window); }
        } detach{desktop_, current};
        const bool accepted = desktop_.setForegroundWindow(target_);
        desktop_.bringWindowToTop(target_);
        return accepted;
    }

    bool readyBy(std::uint64_t deadline)
    {
        for (;;) {
            if (inFront() && desktop_.readyForKeys(target_)) return true;
            if (desktop_.nowMs() >= deadline) return false;
            desktop_.pause(ForegroundPollMs);
        }
    }

private:
    WindowHandle target_;
    platform::Foreground& desktop_;
};

} // namespace

Forward bringForward(WindowHandle target, platform::Foreground& desktop)
{
    const std::uint64_t deadline = desktop.nowMs() + ForegroundWaitMs;
    Attempts attempts(target, desktop);

    // A minimized window that is active still has no focus: its keys would
    // arrive as system keys and type nothing.
    const bool restoring = desktop.isMinimized(target);
    if (restoring)
        desktop.restore(target);
    else if (attempts.inFront())
        return Forward::AlreadyInFront;

    const std::array<std::function<bool()>, 3> steps{
        [&] { return attempts.plain(); },
        [&] { return attempts.afterOwnInput(); },
        [&] { return attempts.attachedToForeground(); },
    };
    bool accepted = false;
    for (const auto& step : steps) {
        // The restore may have brought it forward by itself.
        if (attempts.inFront()) break;
        if (step()) {
            accepted = true;
            if (attempts.inFront()) break;
        }
    }
    // An accepted request may still be on its way to the target's thread.
    if (!accepted && !attempts.inFront()) return Forward::NotBrought;
    return attempts.readyBy(deadline) ? Forward::Brought : Forward::NotBrought;
}

} // namespace relay
