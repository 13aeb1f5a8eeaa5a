// keyboard_grabber: holds the whole keyboard, as a screen locker or an open
// menu does, and writes down every key that reaches it.
//
//   keyboard_grabber FILE
//
// Grabs the keyboard on the root window, then writes "grabbed" as the first
// line of FILE; each KeyPress it receives becomes a line with its keysym
// name ("a", "Return"), flushed at once. Exits 1 when the grab is refused.
// It runs until it is signalled.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) return 2;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return 2;
    if (XGrabKeyboard(display, DefaultRootWindow(display), False, GrabModeAsync, GrabModeAsync, CurrentTime) !=
        GrabSuccess)
        return 1;
    XSync(display, False);
    std::FILE* log = std::fopen(argv[1], "w");
    if (log == nullptr) return 2;
    std::fputs("grabbed\n", log);
    std::fflush(log);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != KeyPress) continue;
        const KeySym keysym = XLookupKeysym(&event.xkey, 0);
        const char* name = XKeysymToString(keysym);
        std::fprintf(log, "%s\n", name != nullptr ? name : "?");
        std::fflush(log);
    }
}
