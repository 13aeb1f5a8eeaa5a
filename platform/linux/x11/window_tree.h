#pragma once
// The window tree itself, for a desktop without an EWMH window manager:
// no client list to read, so the root's children are searched instead.
#include "platform/linux/x11/connection.h"
#include <vector>

namespace platform::x11 {

// Bottom to top; empty when the window is gone.
std::vector<Window> childrenOf(const Connection& connection, Window parent);
bool isMapped(const Connection& connection, Window window);

// The client window of a child of the root: the child itself or, when a
// window manager has framed it, the descendant with WM_STATE; the child
// when there is none.
Window clientWindowOf(const Connection& connection, Window topLevel);
// The root's mapped children as their client windows, topmost first.
std::vector<Window> mappedTopLevelClients(const Connection& connection);
// The client window that a window (the focus, say) is part of; 0 for the
// root and for a window that is gone.
Window topLevelClientOf(const Connection& connection, Window window);

} // namespace platform::x11
