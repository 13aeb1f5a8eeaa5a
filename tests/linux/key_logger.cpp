// key_logger: a plain X window that writes down every key it receives.
//
//   key_logger --log FILE --title TITLE [--minimized] [--modal-for WINDOW]
//              [--latin1-name-only]
//   key_logger --selection-owner SELECTION
//
// The first form opens a 400x300 window titled TITLE (UTF-8): _NET_WM_NAME
// as UTF8_STRING, and WM_NAME as Latin-1 STRING when the title fits in
// Latin-1, else as UTF8_STRING. Each KeyPress it receives becomes one line
// of FILE, flushed at once:
//
//   <keysym name> <time of the X event in ms>
//
// the keysym as the pressed key gives it with the modifiers and layout
// group of that moment ("a", "Return", "KP_Add", "Cyrillic_ef"). Once the
// window is mapped, or iconic with --minimized, and (under an EWMH window
// manager) listed in _NET_CLIENT_LIST, FILE.ready appears, holding the
// window's id in decimal; it appears whole, by a rename.
//   --minimized          starts iconic (WM_HINTS initial state)
//   --modal-for WINDOW   a modal dialog of that window (decimal or 0x hex id):
//                        WM_TRANSIENT_FOR and _NET_WM_STATE_MODAL
//   --latin1-name-only   no _NET_WM_NAME; WM_NAME as Latin-1 STRING (the
//                        title must fit in Latin-1)
// It runs until it is signalled or the window manager closes the window.
//
// The second form prints the window that owns the selection (0 when none)
// and exits with 0 when it has an owner, 1 when not: x_session.sh waits
// for the tray's _NET_SYSTEM_TRAY_S0 so.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct Options {
    std::string log;
    std::string title;
    bool minimized = false;
    Window modalFor = None;
    bool latin1NameOnly = false;
    std::string selection;
};

std::optional<Options> parse(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const bool hasValue = i + 1 < argc;
        if (option == "--log" && hasValue) options.log = argv[++i];
        else if (option == "--title" && hasValue) options.title = argv[++i];
        else if (option == "--modal-for" && hasValue) options.modalFor = std::strtoul(argv[++i], nullptr, 0);
        else if (option == "--selection-owner" && hasValue) options.selection = argv[++i];
        else if (option == "--minimized") options.minimized = true;
        else if (option == "--latin1-name-only") options.latin1NameOnly = true;
        else return std::nullopt;
    }
    if (options.selection.empty() && options.log.empty()) return std::nullopt;
    return options;
}

struct CloseDisplay {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, CloseDisplay>;

struct CloseFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, CloseFile>;

struct XFreeDeleter {
    void operator()(void* data) const
    {
        if (data != nullptr) XFree(data);
    }
};

// Characters up to U+00FF as their Latin-1 bytes; none for anything else.
std::optional<std::string> latin1OfUtf8(const std::string& text)
{
    std::string latin1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            latin1 += static_cast<char>(lead);
            continue;
        }
        if ((lead != 0xC2 && lead != 0xC3) || i + 1 >= text.size()) return std::nullopt;
        const auto next = static_cast<unsigned char>(text[++i]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        latin1 += static_cast<char>((lead & 0x03) << 6 | (next & 0x3F));
    }
    return latin1;
}

Atom atom(Display* display, const char* name) { return XInternAtom(display, name, False); }

void setText(Display* display, Window window, Atom property, Atom type, const std::string& bytes)
{
    XChangeProperty(display, window, property, type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
}

void setLongs(Display* display, Window window, Atom property, Atom type, const std::vector<long>& items)
{
    XChangeProperty(display, window, property, type, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(items.data()), static_cast<int>(items.size()));
}

bool setTitle(Display* display, Window window, const Options& options)
{
    const Atom utf8String = atom(display, "UTF8_STRING");
    const std::optional<std::string> latin1 = latin1OfUtf8(options.title);
    if (options.latin1NameOnly) {
        if (!latin1) return false;
        setText(display, window, XA_WM_NAME, XA_STRING, *latin1);
        return true;
    }
    setText(display, window, atom(display, "_NET_WM_NAME"), utf8String, options.title);
    if (latin1) setText(display, window, XA_WM_NAME, XA_STRING, *latin1);
    else setText(display, window, XA_WM_NAME, utf8String, options.title);
    return true;
}

Window createWindow(Display* display, const Options& options)
{
    const int screen = DefaultScreen(display);
    const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 100, 100, 400, 300, 0,
                                              BlackPixel(display, screen), WhitePixel(display, screen));
    XSelectInput(display, window, KeyPressMask | StructureNotifyMask | PropertyChangeMask);

    XClassHint classHint{const_cast<char*>("key_logger"), const_cast<char*>("KeyLogger")};
    XSetClassHint(display, window, &classHint);
    XWMHints hints{};
    hints.flags = InputHint | StateHint;
    hints.input = True;
    hints.initial_state = options.minimized ? IconicState : NormalState;
    XSetWMHints(display, window, &hints);
    setLongs(display, window, atom(display, "_NET_WM_PID"), XA_CARDINAL, {static_cast<long>(getpid())});
    Atom deleteWindow = atom(display, "WM_DELETE_WINDOW");
    XSetWMProtocols(display, window, &deleteWindow, 1);
    if (options.modalFor != None) {
        XSetTransientForHint(display, window, options.modalFor);
        setLongs(display, window, atom(display, "_NET_WM_STATE"), XA_ATOM,
                 {static_cast<long>(atom(display, "_NET_WM_STATE_MODAL"))});
        setLongs(display, window, atom(display, "_NET_WM_WINDOW_TYPE"), XA_ATOM,
                 {static_cast<long>(atom(display, "_NET_WM_WINDOW_TYPE_DIALOG"))});
    }
    return window;
}

std::vector<unsigned long> longsOf(Display* display, Window window, Atom property, Atom type)
{
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, window, property, 0, 1L << 20, False, type, &actualType,
                                          &format, &count, &after, &data);
    const std::unique_ptr<unsigned char, XFreeDeleter> owned(data);
    if (status != Success || actualType != type || format != 32) return {};
    const auto* items = reinterpret_cast<const unsigned long*>(data);
    return std::vector<unsigned long>(items, items + count);
}

bool windowManagerListsIt(Display* display, Window window)
{
    const Window root = DefaultRootWindow(display);
    const Atom check = atom(display, "_NET_SUPPORTING_WM_CHECK");
    const auto checkWindow = longsOf(display, root, check, XA_WINDOW);
    if (checkWindow.empty() || longsOf(display, checkWindow.front(), check, XA_WINDOW) != checkWindow)
        return true; // no EWMH window manager: nothing lists windows
    const auto clients = longsOf(display, root, atom(display, "_NET_CLIENT_LIST"), XA_WINDOW);
    return std::ranges::find(clients, window) != clients.end();
}

bool isIconic(Display* display, Window window)
{
    const Atom wmState = atom(display, "WM_STATE");
    const auto state = longsOf(display, window, wmState, wmState);
    return !state.empty() && state.front() == IconicState;
}

bool writeReadyFile(const std::string& log, Window window)
{
    const std::string ready = log + ".ready";
    const std::string partial = ready + ".partial";
    {
        const FilePtr file(std::fopen(partial.c_str(), "w"));
        if (!file || std::fprintf(file.get(), "%lu\n", window) < 0) return false;
    }
    return std::rename(partial.c_str(), ready.c_str()) == 0;
}

int printSelectionOwner(const std::string& selection)
{
    const DisplayPtr display(XOpenDisplay(nullptr));
    if (!display) return 2;
    const Window owner = XGetSelectionOwner(display.get(), atom(display.get(), selection.c_str()));
    std::printf("%lu\n", owner);
    return owner != None ? 0 : 1;
}

int logKeys(const Options& options)
{
    const FilePtr log(std::fopen(options.log.c_str(), "w"));
    if (!log) {
        std::perror(options.log.c_str());
        return 2;
    }
    const DisplayPtr connection(XOpenDisplay(nullptr));
    if (!connection) {
        std::fprintf(stderr, "key_logger: cannot open the display\n");
        return 2;
    }
    Display* display = connection.get();
    const Window window = createWindow(display, options);
    if (!setTitle(display, window, options)) {
        std::fprintf(stderr, "key_logger: the title does not fit in Latin-1\n");
        return 2;
    }
    // Property changes of the root tell when the window manager lists it.
    XSelectInput(display, DefaultRootWindow(display), PropertyChangeMask);
    XMapWindow(display, window);

    const Atom deleteWindow = atom(display, "WM_DELETE_WINDOW");
    bool mapped = false;
    bool ready = false;
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == KeyPress) {
            char text[16];
            KeySym keysym = NoSymbol;
            XLookupString(&event.xkey, text, sizeof(text), &keysym, nullptr);
            const char* name = keysym != NoSymbol ? XKeysymToString(keysym) : nullptr;
            std::fprintf(log.get(), "%s %lu\n", name != nullptr ? name : "NoSymbol", event.xkey.time);
            std::fflush(log.get());
        } else if (event.type == MapNotify && event.xmap.window == window) {
            mapped = true;
        } else if (event.type == ClientMessage &&
                   static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow) {
            return 0;
        }
        if (!ready && (mapped || isIconic(display, window)) && windowManagerListsIt(display, window))
            ready = writeReadyFile(options.log, window);
    }
}

} // namespace

int main(int argc, char** argv)
{
    const std::optional<Options> options = parse(argc, argv);
    if (!options) {
        std::fprintf(stderr, "usage: key_logger --log FILE --title TITLE [--minimized] [--modal-for WINDOW]"
                             " [--latin1-name-only]\n       key_logger --selection-owner SELECTION\n");
        return 2;
    }
    if (!options->selection.empty()) return printSelectionOwner(options->selection);
    return logKeys(*options);
}
