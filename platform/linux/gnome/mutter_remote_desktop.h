#pragma once
// Keys through mutter's own remote-desktop interface on the session bus,
// which asks nothing of the user. The session lives as long as the
// connection that made it, so both are kept for the whole run.
#include "platform/linux/gnome/remote_keyboard.h"
#include <memory>

namespace platform::gnome {

// Throws SessionBusRefusal when mutter is not there, refuses, or does not
// answer in time.
std::unique_ptr<RemoteKeyboard> openMutterKeyboard();

} // namespace platform::gnome
