#pragma once
// What the X display that DISPLAY names offers Tavrino, looked at on a
// connection of its own that is closed again. No X header here.
#include <string>

namespace platform::x11 {

struct DisplayProbe {
    // Why there is no display to use ("DISPLAY is not set"); empty when
    // one was opened.
    std::string noDisplayReason;
    // The XTest extension, through which every key is pressed.
    bool hasXTest = false;
};

DisplayProbe probeDisplay();

} // namespace platform::x11
