#pragma once
// Which of the windows of the till's title a person means. Programs keep
// helper windows of their main window's title (hidden application windows,
// palettes, splash and notification frames), and a second copy of a till
// program may be open behind the first: the scan belongs to the window a
// person sees in front and can type into.
#include <cstddef>
#include <optional>
#include <span>

namespace text {

// What a desktop tells of one window of the title.
struct WindowKind {
    bool visible = true;
    bool enabled = true;           // a disabled window takes no keys,
    bool showsDialog = false;      // unless it is disabled by a dialog of its own, which gets them
    bool toolWindow = false;       // a palette or floating bar, not the program
    bool takesActivation = true;   // some windows are never to become active
    bool cloaked = false;          // kept out of sight: another virtual desktop, a suspended app
    bool owned = false;            // belongs to another window: a dialog, a secondary frame
};

// Windows listed from the front to the back. Among those a person can type
// into, an unowned window comes before an owned one, then the one in front
// before one behind it. None when no window is left.
std::optional<std::size_t> chooseWindow(std::span<const WindowKind> frontToBack);

} // namespace text
