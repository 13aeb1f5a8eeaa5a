#include "platform/linux/x11/keyboard_holder.h"
#include "platform/linux/x11/window_state.h"
#include "platform/linux/x11/window_tree.h"
#include <unistd.h>

namespace platform::x11 {

bool keyboardGrabbedElsewhere(const Connection& connection)
{
    Display* display = connection.display();
    const int result =
        XGrabKeyboard(display, connection.root(), False, GrabModeAsync, GrabModeAsync, CurrentTime);
    if (result == GrabSuccess) {
        XUngrabKeyboard(display, CurrentTime);
        XFlush(display);
        return false;
    }
    return result == AlreadyGrabbed || result == GrabFrozen;
}

bool isOwnWindow(const Connection& connection, Window window)
{
    if (window == None) return false;
    const auto processId = processIdOf(connection, window);
    return processId && *processId == static_cast<unsigned long>(getpid());
}

bool ownPopupShown(const Connection& connection)
{
    for (const Window window : childrenOf(connection, connection.root())) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(connection.display(), window, &attributes) == 0) continue;
        if (attributes.override_redirect && attributes.map_state == IsViewable && isOwnWindow(connection, window))
            return true;
    }
    return false;
}

} // namespace platform::x11
