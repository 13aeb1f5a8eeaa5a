#pragma once
// What the window manager hints (EWMH and ICCCM) say about a window.
#include "platform/linux/x11/connection.h"
#include <optional>
#include <string>
#include <vector>

namespace platform::x11 {

// An EWMH window manager runs: the root's check window names itself, so a
// window manager that has died leaves no stale answer behind.
bool hasEwmhManager(const Connection& connection);

// The windows an EWMH window manager manages, topmost first; none when no
// such window manager runs.
std::optional<std::vector<Window>> managedClients(const Connection& connection);

enum class TitleEncoding { Utf8, Latin1 };

struct WindowTitle {
    std::string bytes;
    TitleEncoding encoding = TitleEncoding::Utf8;
};

// _NET_WM_NAME, or WM_NAME when the window has none; none when neither is
// there or WM_NAME is in a form that cannot be read as plain text.
std::optional<WindowTitle> titleOf(const Connection& connection, Window window);
// Against the Windows-1251 title of the settings (see text/window_title.h).
bool titleMatches(const WindowTitle& windowTitle, const std::string& cp1251Title);
// In Windows-1251, with "?" for what the code page lacks.
std::string shownTitle(const WindowTitle& windowTitle);

bool hasNetWmState(const Connection& connection, Window window, Atom state);
// WM_STATE, which a window manager puts on each client window it manages.
std::optional<long> wmStateOf(const Connection& connection, Window window);
// The window that WM_TRANSIENT_FOR names (the one a dialog belongs to); 0 when none.
Window transientForOf(const Connection& connection, Window window);
std::optional<unsigned long> processIdOf(const Connection& connection, Window window);

} // namespace platform::x11
