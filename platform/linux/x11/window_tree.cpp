#include "platform/linux/x11/window_tree.h"
#include "platform/linux/x11/window_state.h"
#include <algorithm>
#include <deque>

namespace platform::x11 {

namespace {

struct TreeLinks {
    Window parent = None;
    std::vector<Window> children;
};

std::optional<TreeLinks> linksOf(const Connection& connection, Window window)
{
    Window root = None, parent = None;
    Window* children = nullptr;
    unsigned count = 0;
    const Status status = XQueryTree(connection.display(), window, &root, &parent, &children, &count);
    const XPtr<Window> owned(children);
    if (status == 0) return std::nullopt;
    return TreeLinks{parent, std::vector<Window>(children, children + count)};
}

bool isClientWindow(const Connection& connection, Window window)
{
    return wmStateOf(connection, window).has_value();
}

} // namespace

std::vector<Window> childrenOf(const Connection& connection, Window parent)
{
    auto links = linksOf(connection, parent);
    return links ? std::move(links->children) : std::vector<Window>{};
}

bool isMapped(const Connection& connection, Window window)
{
    XWindowAttributes attributes;
    // IsUnviewable: mapped, inside a frame that is not (a minimized client).
    return XGetWindowAttributes(connection.display(), window, &attributes) != 0 &&
           attributes.map_state != IsUnmapped;
}

Window clientWindowOf(const Connection& connection, Window topLevel)
{
    std::deque<Window> pending{topLevel};
    while (!pending.empty()) {
        const Window window = pending.front();
        pending.pop_front();
        if (isClientWindow(connection, window)) return window;
        for (const Window child : childrenOf(connection, window)) pending.push_back(child);
    }
    return topLevel;
}

std::vector<Window> mappedTopLevelClients(const Connection& connection)
{
    std::vector<Window> clients;
    std::vector<Window> children = childrenOf(connection, connection.root());
    std::ranges::reverse(children);
    for (const Window child : children)
        if (isMapped(connection, child)) clients.push_back(clientWindowOf(connection, child));
    return clients;
}

Window topLevelClientOf(const Connection& connection, Window window)
{
    for (Window current = window; current != None && current != connection.root();) {
        if (isClientWindow(connection, current)) return current;
        const auto links = linksOf(connection, current);
        if (!links) return None;
        if (links->parent == connection.root()) return clientWindowOf(connection, current);
        current = links->parent;
    }
    return None;
}

} // namespace platform::x11
