#pragma once
// Who holds the keyboard on X, and whether a window is one of this
// process's own: the keys XTest types go to the client that grabbed the
// keyboard (a screen locker, an open menu), not to the focused window.
#include "platform/linux/x11/connection.h"

namespace platform::x11 {

// Another client holds a grab of the keyboard: tried by a grab on the root
// window of our own, released at once.
bool keyboardGrabbedElsewhere(const Connection& connection);
// The window names this process as its owner (_NET_WM_PID).
bool isOwnWindow(const Connection& connection, Window window);
// A menu of this process is shown: a viewable window that the window
// manager leaves alone, of this process. Its toolkit grabs the keyboard
// for it on a connection of its own.
bool ownPopupShown(const Connection& connection);

} // namespace platform::x11
