#include "relay/window_activation.h"
#include "relay/foreground_policy.h"

namespace relay {

namespace {
bool isBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 0x20; }
} // namespace

std::string trimTitle(const std::string& title)
{
    std::size_t first = 0;
    std::size_t last = title.size();
    while (first < last && isBlankOrControl(title[first])) ++first;
    while (last > first && isBlankOrControl(title[last - 1])) --last;
    return title.substr(first, last - first);
}

void activateTargetWindow(const std::string& title, bool maximize, platform::Desktop& desktop)
{
    const platform::WindowHandle window = desktop.findTopLevelWindow(trimTitle(title));
    if (window == 0) return;
    // Whether or not it came forward, the keys follow: they go to the focus.
    bringForward(window, desktop);
    if (maximize) desktop.maximize(window);
}

} // namespace relay
