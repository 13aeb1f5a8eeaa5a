#include "platform/linux/x11/windows.h"
#include "platform/linux/posix/program_name.h"
#include "platform/linux/x11/connection.h"
#include "platform/linux/x11/keyboard_holder.h"
#include "platform/linux/x11/properties.h"
#include "platform/linux/x11/requests.h"
#include "platform/linux/x11/window_state.h"
#include "platform/linux/x11/window_tree.h"
#include <X11/Xutil.h>
#include <algorithm>

namespace platform::x11 {

namespace {

// Longer chains of transient windows than this are taken for a loop.
constexpr int MaxOwnerChain = 16;

Window toWindow(WindowHandle handle) { return static_cast<Window>(handle); }
WindowHandle toHandle(Window window) { return static_cast<WindowHandle>(window); }

// The top-level client that has the keyboard focus; None when no window has it.
Window focusedClient(const Connection& connection)
{
    Window focus = None;
    int revertTo = 0;
    XGetInputFocus(connection.display(), &focus, &revertTo);
    if (focus == None || focus == PointerRoot) return None;
    return topLevelClientOf(connection, focus);
}

} // namespace

struct XWindows::State {
    explicit State(std::shared_ptr<Connection> shared) : kept(std::move(shared)), connection(*kept) {}

    std::shared_ptr<Connection> kept;
    const Connection& connection;

    Display* display() const { return connection.display(); }
    const Atoms& atoms() const { return connection.atoms(); }

    // The windows that can be found, topmost first.
    std::vector<Window> topLevelClients() const
    {
        if (auto clients = managedClients(connection)) return std::move(*clients);
        return mappedTopLevelClients(connection);
    }

    bool activate(Window window) const
    {
        if (hasEwmhManager(connection)) return requestActivation(connection, window);
        XMapRaised(display(), window);
        XSetInputFocus(display(), window, RevertToParent, CurrentTime);
        XFlush(display());
        return true;
    }

    bool isModalDialogOf(Window candidate, Window owner) const
    {
        return transientForOf(connection, candidate) == owner &&
               hasNetWmState(connection, candidate, atoms().netWmStateModal);
    }
};

XWindows::XWindows(std::shared_ptr<Connection> connection) : state_(std::make_unique<State>(std::move(connection))) {}

XWindows::~XWindows() = default;

WindowHandle XWindows::findTopLevelWindow(const std::string& title)
{
    for (const Window window : state_->topLevelClients()) {
        const auto windowTitle = titleOf(state_->connection, window);
        if (windowTitle && titleMatches(*windowTitle, title)) return toHandle(window);
    }
    return 0;
}

bool XWindows::isVisible(WindowHandle window)
{
    if (window == 0) return false;
    // A minimized window is unmapped, yet still visible in the Windows sense.
    if (const auto clients = managedClients(state_->connection);
        clients && std::ranges::find(*clients, toWindow(window)) != clients->end())
        return true;
    return isMapped(state_->connection, toWindow(window));
}

WindowHandle XWindows::lastActivePopup(WindowHandle window)
{
    const std::vector<Window> clients = state_->topLevelClients();
    Window current = toWindow(window);
    // The topmost modal dialog of the window, and the one that dialog shows, if any.
    for (int step = 0; step < MaxOwnerChain; ++step) {
        const auto isItsDialog = [&](Window client) { return state_->isModalDialogOf(client, current); };
        const auto dialog = std::ranges::find_if(clients, isItsDialog);
        if (dialog == clients.end()) break;
        current = *dialog;
    }
    return toHandle(current);
}

bool XWindows::isMaximized(WindowHandle window)
{
    const Atoms& atoms = state_->atoms();
    return hasNetWmState(state_->connection, toWindow(window), atoms.netWmStateMaximizedVert) &&
           hasNetWmState(state_->connection, toWindow(window), atoms.netWmStateMaximizedHorz);
}

void XWindows::maximize(WindowHandle window)
{
    if (hasEwmhManager(state_->connection)) {
        requestMaximized(state_->connection, toWindow(window));
        return;
    }
    // No window manager to ask: the window takes the whole screen itself.
    Display* display = state_->display();
    const int screen = DefaultScreen(display);
    XMoveResizeWindow(display, toWindow(window), 0, 0, static_cast<unsigned>(DisplayWidth(display, screen)),
                      static_cast<unsigned>(DisplayHeight(display, screen)));
    XFlush(display);
}

KeyboardTarget XWindows::keyboardTarget()
{
    const Connection& connection = state_->connection;
    KeyboardTarget target;
    const Window window = toWindow(foregroundWindow());
    if (window != None) {
        if (const auto title = titleOf(connection, window)) target.title = shownTitle(*title);
        if (const auto processId = processIdOf(connection, window)) target.program = posix::programName(*processId);
    }
    // X has no rule that drops keys for a program with higher rights.
    target.aboveOurRights = false;
    // A menu of ours takes no focus: it grabs the keyboard instead.
    const bool grabbed = keyboardGrabbedElsewhere(connection);
    target.ownWindow = isOwnWindow(connection, window) || isOwnWindow(connection, focusedClient(connection)) ||
                       (grabbed && ownPopupShown(connection));
    target.keyboardHeldElsewhere = grabbed && !target.ownWindow;
    return target;
}

std::optional<KeyboardFocus> XWindows::keyboardFocus()
{
    // A few round trips, no property text: cheap enough before each key.
    const Connection& connection = state_->connection;
    KeyboardFocus focus;
    focus.front = foregroundWindow();
    focus.focus = toHandle(focusedClient(connection));
    focus.heldElsewhere = keyboardGrabbedElsewhere(connection);
    return focus;
}

bool XWindows::isMinimized(WindowHandle window)
{
    return hasNetWmState(state_->connection, toWindow(window), state_->atoms().netWmStateHidden) ||
           wmStateOf(state_->connection, toWindow(window)) == IconicState;
}

void XWindows::restore(WindowHandle window)
{
    // Activating a minimized window restores it too.
    if (hasEwmhManager(state_->connection)) {
        state_->activate(toWindow(window));
        return;
    }
    XMapRaised(state_->display(), toWindow(window));
    XFlush(state_->display());
}

WindowHandle XWindows::foregroundWindow()
{
    const Connection& connection = state_->connection;
    if (hasEwmhManager(connection)) {
        const Atom activeWindow = connection.atoms().netActiveWindow;
        if (const auto active = readWindow(connection.display(), connection.root(), activeWindow))
            return toHandle(*active);
    }
    return toHandle(focusedClient(connection));
}

bool XWindows::belongsTo(WindowHandle window, WindowHandle target)
{
    Window current = toWindow(window);
    for (int step = 0; current != None && step < MaxOwnerChain; ++step) {
        if (current == toWindow(target)) return true;
        current = transientForOf(state_->connection, current);
    }
    return false;
}

bool XWindows::setForegroundWindow(WindowHandle window) { return state_->activate(toWindow(window)); }

void XWindows::bringWindowToTop(WindowHandle window)
{
    XRaiseWindow(state_->display(), toWindow(window));
    XFlush(state_->display());
}

// The window manager names a window active only once it has the focus, and
// a menu of its own would be a window of its own.
// Keys go where the focus is: a window coming back from minimized is named
// active a moment before the window manager has mapped it and moved the
// focus there, and a key pressed in between would be lost.
bool XWindows::readyForKeys(WindowHandle window)
{
    const Window focus = focusedClient(state_->connection);
    return focus != None && belongsTo(toHandle(focus), window);
}

} // namespace platform::x11
