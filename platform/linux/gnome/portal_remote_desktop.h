#pragma once
// Keys through the desktop portal's remote-desktop interface, where
// mutter's own refuses. The portal asks the person at the till once; the
// token it gives for later runs is kept in the user's state folder, so
// that the next start does not ask again.
#include "platform/linux/gnome/remote_keyboard.h"
#include <filesystem>
#include <memory>

namespace platform::gnome {

// $XDG_STATE_HOME/tavrino/remote-desktop-token, ~/.local/state/… without it.
std::filesystem::path portalTokenFile();

// Throws SessionBusRefusal when there is no such portal, it or the person
// refuses, or an answer does not come in time.
std::unique_ptr<RemoteKeyboard> openPortalKeyboard(const std::filesystem::path& tokenFile);

} // namespace platform::gnome
