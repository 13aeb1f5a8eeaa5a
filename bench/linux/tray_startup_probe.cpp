// Starts a program and prints the milliseconds from its start to its tray
// icon being embedded in the system tray, then ends it:
//   tray_startup_probe [--timeout SECONDS] PROGRAM [ARGS...]
// An XEmbed tray icon is a top-level window with _XEMBED_INFO that the tray
// reparents into itself and then maps. The root window's substructure events
// tell when a window leaves the root; the icon is embedded once such a window
// of the started process (by _NET_WM_PID, where it is set) is mapped in its
// new place.
#include "bench/linux/x_display.h"
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <charconv>
#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace {

double nowMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The started program; ended with TERM, then KILL, and reaped on every way out.
class Child {
public:
    explicit Child(char** argv)
    {
        if (posix_spawnp(&pid_, argv[0], nullptr, nullptr, argv, environ) != 0) pid_ = -1;
    }
    ~Child()
    {
        if (pid_ <= 0 || reaped_) return;
        kill(pid_, SIGTERM);
        for (int i = 0; i < 100; ++i) {
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) return;
            usleep(50000);
        }
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return pid_; }
    bool exited() const
    {
        if (pid_ > 0 && !reaped_ && waitpid(pid_, nullptr, WNOHANG) == pid_) reaped_ = true;
        return reaped_;
    }

private:
    pid_t pid_ = -1;
    mutable bool reaped_ = false;
};

class EmbedWatch {
public:
    explicit EmbedWatch(Display* display)
        : display_(display), root_(DefaultRootWindow(display)),
          xembedInfo_(XInternAtom(display, "_XEMBED_INFO", False)),
          wmPid_(XInternAtom(display, "_NET_WM_PID", False))
    {
        XSelectInput(display_, root_, SubstructureNotifyMask);
        XSync(display_, False);
    }

    bool trayPresent() const
    {
        const std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(display_));
        return XGetSelectionOwner(display_, XInternAtom(display_, name.c_str(), False)) != None;
    }

    // True once a window of the process is embedded; waits at most until
    // the deadline, and returns early when the process has ended.
    bool waitForEmbed(const Child& child, double deadlineMs)
    {
        while (nowMs() < deadlineMs) {
            while (XPending(display_) > 0) {
                XEvent event;
                XNextEvent(display_, &event);
                if (handle(event, child.pid())) return true;
            }
            if (child.exited()) return false;
            pollfd connection{ConnectionNumber(display_), POLLIN, 0};
            poll(&connection, 1, 20);
        }
        return false;
    }

private:
    bool handle(const XEvent& event, pid_t pid)
    {
        if (event.type == ReparentNotify && event.xreparent.event == root_ && event.xreparent.parent != root_) {
            const Window window = event.xreparent.window;
            if (!isIconOf(window, pid)) return false;
            candidates_.insert(window);
            // Its map may already be on its way: listen first, then look.
            XSelectInput(display_, window, StructureNotifyMask);
            XWindowAttributes attributes{};
            return XGetWindowAttributes(display_, window, &attributes) != 0 &&
                   attributes.map_state != IsUnmapped && parentOf(window) != root_;
        }
        if (event.type == MapNotify && candidates_.contains(event.xmap.window))
            return parentOf(event.xmap.window) != root_;
        return false;
    }

    bool isIconOf(Window window, pid_t pid)
    {
        if (!hasProperty(window, xembedInfo_)) return false;
        const auto owner = cardinal(window, wmPid_);
        return !owner || *owner == static_cast<unsigned long>(pid);
    }

    bool hasProperty(Window window, Atom property)
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        const bool found = XGetWindowProperty(display_, window, property, 0, 1, False, AnyPropertyType, &type,
                                              &format, &count, &after, &data) == Success &&
                           type != None;
        if (data != nullptr) XFree(data);
        return found;
    }

    std::optional<unsigned long> cardinal(Window window, Atom property)
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::optional<unsigned long> value;
        if (XGetWindowProperty(display_, window, property, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                               &after, &data) == Success &&
            type == XA_CARDINAL && format == 32 && count == 1)
            value = *reinterpret_cast<unsigned long*>(data);
        if (data != nullptr) XFree(data);
        return value;
    }

    Window parentOf(Window window)
    {
        Window root = None, parent = None;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display_, window, &root, &parent, &children, &count) == 0) return root_;
        if (children != nullptr) XFree(children);
        return parent;
    }

    Display* display_;
    Window root_;
    Atom xembedInfo_, wmPid_;
    std::set<Window> candidates_;
};

int usage()
{
    std::fputs("usage: tray_startup_probe [--timeout SECONDS] PROGRAM [ARGS...]\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    int first = 1, timeoutSeconds = 20;
    if (argc > 2 && std::string_view(argv[1]) == "--timeout") {
        const std::string_view text(argv[2]);
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), timeoutSeconds);
        if (error != std::errc() || end != text.data() + text.size() || timeoutSeconds <= 0) return usage();
        first = 3;
    }
    if (first >= argc) return usage();

    const bench::XDisplay display = bench::openDisplay();
    if (!display) {
        std::fputs("tray_startup_probe: cannot open the X display\n", stderr);
        return 1;
    }
    EmbedWatch watch(display.get());
    if (!watch.trayPresent()) {
        std::fputs("tray_startup_probe: no system tray on this display\n", stderr);
        return 1;
    }
    const double started = nowMs();
    const Child child(argv + first);
    if (child.pid() <= 0) {
        std::fprintf(stderr, "tray_startup_probe: cannot start %s\n", argv[first]);
        return 1;
    }
    if (!watch.waitForEmbed(child, started + timeoutSeconds * 1000.0)) {
        std::fprintf(stderr, "tray_startup_probe: %s put no icon into the tray\n", argv[first]);
        return 1;
    }
    std::printf("%.1f\n", nowMs() - started);
    return 0;
}
