#pragma once
// Requests to an EWMH window manager, sent as a pager sends them: window
// managers honour a pager's requests, where an application's may be
// refused as focus stealing. Each is flushed at once and waits for nothing.
#include "platform/linux/x11/connection.h"

namespace platform::x11 {

// _NET_ACTIVE_WINDOW, which also restores a minimized window. True once sent.
bool requestActivation(const Connection& connection, Window window);
// _NET_WM_STATE: add both _NET_WM_STATE_MAXIMIZED_VERT and _HORZ.
bool requestMaximized(const Connection& connection, Window window);

} // namespace platform::x11
