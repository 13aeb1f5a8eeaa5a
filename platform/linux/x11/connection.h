#pragma once
// One Xlib connection of our own, with the atoms of the window manager
// hints that finding and activating windows reads and sends.
#include <X11/Xlib.h>
#include <memory>

namespace platform::x11 {

struct XFreeDeleter {
    void operator()(void* data) const
    {
        if (data != nullptr) XFree(data);
    }
};
// Memory that Xlib hands out and XFree takes back.
template <class T>
using XPtr = std::unique_ptr<T, XFreeDeleter>;

struct Atoms {
    Atom netSupportingWmCheck = 0;
    Atom netClientList = 0;
    Atom netClientListStacking = 0;
    Atom netActiveWindow = 0;
    Atom netWmName = 0;
    Atom netWmPid = 0;
    Atom netWmState = 0;
    Atom netWmStateMaximizedVert = 0;
    Atom netWmStateMaximizedHorz = 0;
    Atom netWmStateHidden = 0;
    Atom netWmStateModal = 0;
    Atom wmState = 0;
    Atom utf8String = 0;
    Atom compoundText = 0;
};

class Connection {
public:
    // The display that DISPLAY names; throws std::runtime_error when it
    // cannot be opened. Its X errors are ignored (see x_error_trap.h).
    Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    Display* display() const { return display_.get(); }
    Window root() const { return root_; }
    const Atoms& atoms() const { return atoms_; }

private:
    struct CloseDisplay {
        void operator()(Display* display) const;
    };
    std::unique_ptr<Display, CloseDisplay> display_;
    Window root_ = 0;
    Atoms atoms_;
};

} // namespace platform::x11
