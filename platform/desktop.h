#pragma once
// What the relay needs from the desktop: synthetic key-downs, a pause, and
// finding, raising and maximizing another program's top-level window.
#include <cstdint>
#include <string>

namespace platform {

// A top-level window of any program; 0 means no such window.
using WindowHandle = std::uintptr_t;

class Desktop {
public:
    virtual ~Desktop() = default;

    // One key-down event with the byte as virtual-key code, scan code 0, flags 0.
    virtual void pressKey(std::uint8_t virtualKey) = 0;
    virtual void pause(unsigned milliseconds) = 0;
    // Whole-title lookup with no class name; letter case is not considered.
    virtual WindowHandle findTopLevelWindow(const std::string& title) = 0;
    virtual void bringToFront(WindowHandle window) = 0;
    virtual void maximize(WindowHandle window) = 0;
};

} // namespace platform
