#include "platform/linux/gnome/remote_desktop_choice.h"
#include "platform/linux/dbus/session_bus.h"
#include "platform/linux/gnome/mutter_remote_desktop.h"
#include "platform/linux/gnome/portal_remote_desktop.h"
#include "platform/linux/gnome/remote_desktop_keys.h"

namespace platform::gnome {

std::unique_ptr<KeyInput> openRemoteDesktopKeys()
{
    try {
        return std::make_unique<RemoteDesktopKeys>(openMutterKeyboard);
    } catch (const dbus::SessionBusRefusal&) {
        // Not GNOME, or a GNOME that keeps mutter's interface to itself: the
        // portal may still offer the same.
    }
    try {
        return std::make_unique<RemoteDesktopKeys>([] { return openPortalKeyboard(portalTokenFile()); });
    } catch (const dbus::SessionBusRefusal&) {
    }
    return nullptr;
}

} // namespace platform::gnome
