#pragma once
// GNOME's remote-desktop keys: none when the desktop does not offer them,
// so that the start can choose another way.
#include "platform/desktop.h"
#include <memory>

namespace platform::gnome {

// Keys through mutter's own remote-desktop interface, or, where mutter
// refuses, the desktop portal's. One session for the whole run.
std::unique_ptr<KeyInput> openRemoteDesktopKeys();

} // namespace platform::gnome
