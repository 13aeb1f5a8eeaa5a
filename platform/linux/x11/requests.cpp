#include "platform/linux/x11/requests.h"
#include <algorithm>
#include <array>

namespace platform::x11 {

namespace {

constexpr long PagerSource = 2;
constexpr long AddState = 1;

bool sendToRoot(const Connection& connection, Window window, Atom messageType,
                const std::array<long, 5>& data)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = messageType;
    event.xclient.format = 32;
    std::ranges::copy(data, event.xclient.data.l);
    const bool sent = XSendEvent(connection.display(), connection.root(), False,
                                 SubstructureRedirectMask | SubstructureNotifyMask, &event) != 0;
    XFlush(connection.display());
    return sent;
}

} // namespace

bool requestActivation(const Connection& connection, Window window)
{
    // No timestamp of a user's action to give; None: no window of ours is active.
    return sendToRoot(connection, window, connection.atoms().netActiveWindow,
                      {PagerSource, CurrentTime, None, 0, 0});
}

bool requestMaximized(const Connection& connection, Window window)
{
    const Atoms& atoms = connection.atoms();
    return sendToRoot(connection, window, atoms.netWmState,
                      {AddState, static_cast<long>(atoms.netWmStateMaximizedVert),
                       static_cast<long>(atoms.netWmStateMaximizedHorz), PagerSource, 0});
}

} // namespace platform::x11
