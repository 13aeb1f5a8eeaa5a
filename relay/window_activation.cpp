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
    // A hidden window found (by an empty title, say) would take the keys
    // out of sight: it counts as no window.
    if (window == 0 || !desktop.isVisible(window)) return;
    // A window that shows a modal dialog has disabled itself: the dialog
    // is what takes the keys, as the taskbar would bring it forward.
    const platform::WindowHandle popup = desktop.lastActivePopup(window);
    // Whether or not it came forward, the keys follow: they go to the focus.
    bringForward(popup != 0 && desktop.isVisible(popup) ? popup : window, desktop);
    // Most scans find it maximized already; a busy target is not waited for.
    if (maximize && !desktop.isMaximized(window)) desktop.maximize(window);
}

} // namespace relay
