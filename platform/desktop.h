#pragma once
// What the relay needs from the desktop: synthetic key-downs, a pause, and
// finding, raising and maximizing another program's top-level window.
#include "platform/foreground.h"
#include <cstdint>
#include <string>

namespace platform {

// The window that keys typed now would reach.
struct KeyboardTarget {
    std::string title;   // Windows-1251
    std::string program; // names its program (the executable), for telling programs apart
    // Its process runs with higher rights than this one, so Windows drops
    // every key this process injects into it.
    bool aboveOurRights = false;
};

class Desktop : public Foreground {
public:
    // One key-down event with the byte as virtual-key code, scan code 0,
    // flags 0. False when the system did not take the event.
    virtual bool pressKey(std::uint8_t virtualKey) = 0;
    // Whole-title lookup with no class name; letter case is not considered.
    virtual WindowHandle findTopLevelWindow(const std::string& title) = 0;
    virtual void maximize(WindowHandle window) = 0;
    // The foreground window, as far as it can be told; when its rights
    // cannot be read they count as not above ours.
    virtual KeyboardTarget keyboardTarget() = 0;
};

// Where the relay tells the person that a scan could not be typed.
class Notifier {
public:
    virtual ~Notifier() = default;
    // A warning balloon from the tray icon.
    virtual void warn(const std::string& title, const std::string& text) = 0;
};

} // namespace platform
