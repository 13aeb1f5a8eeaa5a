#pragma once
// What the relay needs from the desktop: synthetic key-downs, a pause, and
// finding, raising and maximizing another program's top-level window.
#include "platform/foreground.h"
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// The window that keys typed now would reach.
struct KeyboardTarget {
    std::string title;   // Windows-1251
    std::string program; // names its program (the executable), for telling programs apart
    // Its process runs with higher rights than this one, so Windows drops
    // every key this process injects into it.
    bool aboveOurRights = false;
    // The window in front, or the one with the keyboard focus, is one of
    // this program's own (its settings window, a box, its tray menu): the
    // keys would press its buttons and change its settings.
    bool ownWindow = false;
    // Another program holds the whole keyboard (a screen locker, an open
    // menu): the keys would go to it, not to the window in front.
    bool keyboardHeldElsewhere = false;
    // Windows-1251: why keys typed now cannot reach the window with the
    // focus on this desktop, and what would let them; empty when they can.
    std::string outOfReach;
};

// Where keys typed now go: the window in front and the one with the
// keyboard focus. A scan is typed only while this stays what it was at the
// scan's first key; a dialog that pops up, a click elsewhere or a locked
// screen changes it.
struct KeyboardFocus {
    WindowHandle front = 0;
    WindowHandle focus = 0;
    // Another program holds the whole keyboard (a screen locker, an open
    // menu), whatever window is in front.
    bool heldElsewhere = false;
    bool operator==(const KeyboardFocus&) const = default;
};

// Synthetic keys into the system's keyboard input.
class KeyInput {
public:
    virtual ~KeyInput() = default;
    // One key-down event with the byte as virtual-key code. False when the
    // system did not take the event.
    virtual bool pressKey(std::uint8_t virtualKey) = 0;
    // Shift, Ctrl, Alt or the Windows key is held down now (by a person at
    // the keyboard): it would join every key typed.
    virtual bool modifiersHeld() { return false; }

    // Text rather than keys: the window receives this character whatever
    // the keyboard layout and Caps Lock say. U+000D is Enter, U+0009 Tab;
    // U+001D (the group separator of marking codes) where the desktop can
    // deliver it. Every key pressed for it is released again. False when
    // the system did not take it.
    virtual bool typeCharacter(char32_t character)
    {
        static_cast<void>(character);
        return false;
    }
    // This desktop can type the character now (in the layout in front).
    virtual bool canTypeCharacter(char32_t character)
    {
        static_cast<void>(character);
        return false;
    }
};

// Other programs' top-level windows.
class WindowAccess : public Foreground {
public:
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
    // Asked before every key, so it must be cheap. None where the desktop
    // does not tell which window is in front.
    virtual std::optional<KeyboardFocus> keyboardFocus() { return std::nullopt; }
};

class Desktop : public WindowAccess, public KeyInput {};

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
