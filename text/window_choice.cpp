#include "text/window_choice.h"

namespace text {

namespace {

bool canTakeTheScan(const WindowKind& window)
{
    return window.visible && (window.enabled || window.showsDialog) && !window.toolWindow && window.takesActivation && !window.cloaked;
}

} // namespace

std::optional<std::size_t> chooseWindow(std::span<const WindowKind> frontToBack)
{
    std::optional<std::size_t> firstOwned;
    for (std::size_t i = 0; i < frontToBack.size(); ++i) {
        if (!canTakeTheScan(frontToBack[i])) continue;
        if (!frontToBack[i].owned) return i;
        if (!firstOwned) firstOwned = i;
    }
    return firstOwned;
}

} // namespace text
