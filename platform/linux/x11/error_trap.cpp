#include "platform/linux/x11/error_trap.h"
#include <algorithm>
#include <mutex>
#include <vector>

namespace platform::x11 {

namespace {

std::mutex displaysLock;
std::vector<Display*> ignoredDisplays; // one entry per registration
XErrorHandler previousHandler = nullptr;
std::once_flag installed;

bool isIgnored(Display* display)
{
    const std::scoped_lock lock(displaysLock);
    return std::ranges::find(ignoredDisplays, display) != ignoredDisplays.end();
}

int handleError(Display* display, XErrorEvent* error)
{
    if (isIgnored(display)) return 0;
    return previousHandler != nullptr ? previousHandler(display, error) : 0;
}

} // namespace

void ignoreErrorsOn(Display* display)
{
    std::call_once(installed, [] { previousHandler = XSetErrorHandler(handleError); });
    const std::scoped_lock lock(displaysLock);
    ignoredDisplays.push_back(display);
}

void stopIgnoringErrorsOn(Display* display)
{
    const std::scoped_lock lock(displaysLock);
    // One entry only: a display opened since at the same address keeps its own.
    if (const auto found = std::ranges::find(ignoredDisplays, display); found != ignoredDisplays.end())
        ignoredDisplays.erase(found);
}

} // namespace platform::x11
