#pragma once
// X errors on our own connections are ignored: a target window may vanish
// at any moment, and a request about it then simply fails (the property
// reads and queries return their failure). Xlib's default handler would end
// the process instead. Errors on any other connection of the process still
// go to the handler that was installed before.
#include <X11/Xlib.h>

namespace platform::x11 {

void ignoreErrorsOn(Display* display);
// Call only after XCloseDisplay, which may still report errors of its own.
void stopIgnoringErrorsOn(Display* display);

} // namespace platform::x11
