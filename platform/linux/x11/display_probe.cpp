#include "platform/linux/x11/display_probe.h"
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <cstdlib>
#include <memory>

namespace platform::x11 {

namespace {

struct CloseDisplay {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

} // namespace

DisplayProbe probeDisplay()
{
    DisplayProbe probe;
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0') {
        probe.noDisplayReason = "DISPLAY is not set";
        return probe;
    }
    const std::unique_ptr<Display, CloseDisplay> display(XOpenDisplay(name));
    if (!display) {
        probe.noDisplayReason = std::string("cannot open \"") + name + "\"";
        return probe;
    }
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    probe.hasXTest = XTestQueryExtension(display.get(), &eventBase, &errorBase, &major, &minor) != False;
    return probe;
}

} // namespace platform::x11
