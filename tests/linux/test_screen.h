#pragma once
// The test's own look at the display, on a connection of its own and by
// plain Xlib calls, to see what a person at the screen would see. No X
// header here: its macros (None) break GoogleTest's.
#include <memory>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace platform::x11 {
class Connection;
}

namespace tests {

using WindowId = unsigned long; // an X Window

struct Size {
    int width = 0;
    int height = 0;
};

class TestScreen {
public:
    TestScreen();
    ~TestScreen();

    WindowId inputFocus() const;
    bool anyKeyDown() const;
    // Num Lock is locked on the core keyboard.
    bool numLockOn() const;
    // Locks the keyboard layout group (0 the first layout) and waits until
    // the server has taken it.
    void lockGroup(int group) const;
    bool hasWindowManager() const;
    bool hasExtension(const std::string& name) const;
    // Atom names of the window's _NET_WM_STATE.
    std::vector<std::string> netWmState(WindowId window) const;
    Size sizeOf(WindowId window) const;
    Size screenSize() const;
    // Managed windows, bottom to top, by _NET_CLIENT_LIST_STACKING.
    std::vector<WindowId> stacking() const;
    // The root's children, bottom to top.
    std::vector<WindowId> rootChildren() const;

    // What the whole-program tests look at.
    std::string title(WindowId window) const; // UTF-8
    pid_t pidOf(WindowId window) const;
    // The managed window with exactly this title (of that process, when
    // pid is given); 0 when none.
    WindowId findByTitle(const std::string& utf8Title, pid_t pid = 0) const;
    WindowId activeWindow() const;
    bool viewable(WindowId window) const;
    bool hasState(WindowId window, const std::string& stateAtom) const;
    // Windows embedded in the tray: below the tray manager's window, those
    // that carry _XEMBED_INFO.
    std::vector<WindowId> trayIcons() const;
    // The popup menu a process shows now (a shown override-redirect
    // window of it); 0 when none.
    WindowId popupMenuOf(pid_t pid) const;
    // The middle of a window, in root coordinates.
    std::pair<int, int> centreOf(WindowId window) const;

private:
    std::vector<unsigned long> longs(WindowId window, const char* property, unsigned long type) const;

    std::unique_ptr<platform::x11::Connection> connection_;
};

} // namespace tests
