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
    // Shown on the screen: a hidden window takes no keys.
    virtual bool isVisible(WindowHandle window) = 0;
    // The owned window that was active last (the dialog a program shows
    // over a window it has disabled, say); the window itself when it has none.
    virtual WindowHandle lastActivePopup(WindowHandle window) = 0;
    virtual bool isMaximized(WindowHandle window) = 0;
    // Asks the window to maximize itself; waits for it only briefly.
    virtual void maximize(WindowHandle window) = 0;
    // The foreground window, as far as it can be told; when its rights
    // cannot be read they count as not above ours.
    virtual KeyboardTarget keyboardTarget() = 0;
};

// Tray balloons, by which the relay tells the person at the till what it
// could not do.
class Notifier {
public:
    virtual ~Notifier() = default;
    // A warning balloon from the tray icon.
    virtual void warn(const std::string& title, const std::string& text) = 0;
    // A balloon that only informs.
    virtual void inform(const std::string& title, const std::string& text) = 0;
};

} // namespace platform
