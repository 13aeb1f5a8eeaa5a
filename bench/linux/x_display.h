#pragma once
// The benchmarks' X connection: closed with its owner, and with an error
// handler that lets a window vanish between an event and a look at it.
#include <X11/Xlib.h>
#include <memory>

namespace bench {

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using XDisplay = std::unique_ptr<Display, DisplayCloser>;

inline int ignoreXError(Display*, XErrorEvent*) { return 0; }

// The display of DISPLAY; empty when it cannot be opened.
inline XDisplay openDisplay()
{
    XSetErrorHandler(ignoreXError);
    return XDisplay(XOpenDisplay(nullptr));
}

} // namespace bench
