#pragma once
// The single steps of bringing another program's window to the front: each
// one Win32 call or query, so that the order in which they are tried can be
// tested without a desktop.
#include "platform/clock.h"
#include <cstdint>

namespace platform {

// A top-level window of any program; 0 means no such window.
using WindowHandle = std::uintptr_t;

class Foreground : public Clock {
public:
    virtual bool isMinimized(WindowHandle window) = 0;
    // Asks the window to restore itself; never waits for its thread.
    virtual void restore(WindowHandle window) = 0;
    // The window that has the foreground now; 0 when none has it.
    virtual WindowHandle foregroundWindow() = 0;
    // True when window is target or one of the windows that target owns.
    virtual bool belongsTo(WindowHandle window, WindowHandle target) = 0;
    // The system's own answer: false when it refused.
    virtual bool setForegroundWindow(WindowHandle window) = 0;
    // The window's thread has a focus window and no menu open, so keys
    // typed now reach it as plain keys.
    virtual bool readyForKeys(WindowHandle window) = 0;

    // The steps below ease Windows' foreground rules. A desktop without
    // such rules keeps these bodies: nothing to ease, no thread that
    // hangs, no input to share, and raising is what activating does.

    // One mouse event without motion or buttons: this process becomes the
    // last one to have sent input, which the foreground rules favour.
    virtual void sendEmptyMouseInput() {}
    // The window's thread has not answered messages for some seconds.
    virtual bool isHung(WindowHandle window)
    {
        static_cast<void>(window);
        return false;
    }
    // Shares this thread's input state with the thread of window; false
    // when refused. Every successful attach must be undone.
    virtual bool attachInputTo(WindowHandle window)
    {
        static_cast<void>(window);
        return false;
    }
    virtual void detachInputFrom(WindowHandle window) { static_cast<void>(window); }
    // Puts the window at the top of the z-order without waiting for its thread.
    virtual void bringWindowToTop(WindowHandle window) { static_cast<void>(window); }
};

} // namespace platform
