#pragma once
// The parts of a Wayland desktop that go through the session bus: GNOME's
// remote-desktop keys and KWin's scripting for windows. Each is none when
// the desktop does not offer it, so that the start can choose another way.
#include "platform/desktop.h"
#include <memory>

namespace platform::session {

// Keys through mutter's own remote-desktop interface, or, where mutter
// refuses, the desktop portal's. One session for the whole run.
std::unique_ptr<KeyInput> openGnomeRemoteDesktopKeys();

// KWin's scripting: windows found by caption, activated and maximized.
std::unique_ptr<WindowAccess> openKwinScriptWindows();

} // namespace platform::session
