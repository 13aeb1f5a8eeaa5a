#include "platform/linux/x11/window_state.h"
#include "platform/linux/x11/properties.h"
#include "text/cp1251_unicode.h"
#include "text/window_title.h"
#include <X11/Xatom.h>
#include <algorithm>

namespace platform::x11 {

bool hasEwmhManager(const Connection& connection)
{
    Display* display = connection.display();
    const Atom check = connection.atoms().netSupportingWmCheck;
    const auto checkWindow = readWindow(display, connection.root(), check);
    return checkWindow && *checkWindow != None && readWindow(display, *checkWindow, check) == checkWindow;
}

std::optional<std::vector<Window>> managedClients(const Connection& connection)
{
    if (!hasEwmhManager(connection)) return std::nullopt;
    Display* display = connection.display();
    // The stacking order makes the topmost of windows with the same title
    // the one found, as on Windows.
    auto clients = readLongs(display, connection.root(), connection.atoms().netClientListStacking, XA_WINDOW);
    if (clients) {
        std::ranges::reverse(*clients);
        return clients;
    }
    return readLongs(display, connection.root(), connection.atoms().netClientList, XA_WINDOW);
}

std::optional<WindowTitle> titleOf(const Connection& connection, Window window)
{
    Display* display = connection.display();
    const Atoms& atoms = connection.atoms();
    if (auto name = readText(display, window, atoms.netWmName); name && name->type == atoms.utf8String)
        return WindowTitle{std::move(name->bytes), TitleEncoding::Utf8};
    auto name = readText(display, window, XA_WM_NAME);
    if (!name) return std::nullopt;
    if (name->type == XA_STRING) return WindowTitle{std::move(name->bytes), TitleEncoding::Latin1};
    if (name->type == atoms.utf8String) return WindowTitle{std::move(name->bytes), TitleEncoding::Utf8};
    // Compound text starts in Latin-1 and leaves it only by an escape
    // sequence; such a title would come from a program old enough to have
    // no _NET_WM_NAME, and is not read.
    if (name->type == atoms.compoundText && name->bytes.find('\x1B') == std::string::npos)
        return WindowTitle{std::move(name->bytes), TitleEncoding::Latin1};
    return std::nullopt;
}

bool titleMatches(const WindowTitle& windowTitle, const std::string& cp1251Title)
{
    if (windowTitle.encoding == TitleEncoding::Latin1)
        return text::latin1TitleMatches(windowTitle.bytes, cp1251Title);
    return text::titleMatches(windowTitle.bytes, cp1251Title);
}

std::string shownTitle(const WindowTitle& windowTitle)
{
    if (windowTitle.encoding == TitleEncoding::Latin1) return text::latin1ToCp1251(windowTitle.bytes);
    return text::utf8ToCp1251(windowTitle.bytes);
}

bool hasNetWmState(const Connection& connection, Window window, Atom state)
{
    const auto states = readLongs(connection.display(), window, connection.atoms().netWmState, XA_ATOM);
    return states && std::ranges::find(*states, state) != states->end();
}

std::optional<long> wmStateOf(const Connection& connection, Window window)
{
    const Atom wmState = connection.atoms().wmState;
    const auto items = readLongs(connection.display(), window, wmState, wmState);
    if (!items || items->empty()) return std::nullopt;
    return static_cast<long>(items->front());
}

Window transientForOf(const Connection& connection, Window window)
{
    return readWindow(connection.display(), window, XA_WM_TRANSIENT_FOR).value_or(None);
}

std::optional<unsigned long> processIdOf(const Connection& connection, Window window)
{
    const auto items = readLongs(connection.display(), window, connection.atoms().netWmPid, XA_CARDINAL);
    if (!items || items->empty()) return std::nullopt;
    return items->front();
}

} // namespace platform::x11
