#include "platform/linux/gnome/remote_desktop_choice.h"
#include "platform/linux/dbus/session_bus.h"
#include "platform/linux/gnome/mutter_remote_desktop.h"
#include "platform/linux/gnome/portal_remote_desktop.h"
#include "platform/linux/gnome/remote_desktop_keys.h"
#include "platform/linux/kde/kwin_windows.h"

namespace platform::session {

std::unique_ptr<KeyInput> openGnomeRemoteDesktopKeys()
{
    try {
        return std::make_unique<RemoteDesktopKeys>(openMutterKeyboard);
    } catch (const SessionBusRefusal&) {
        // Not GNOME, or a GNOME that keeps mutter's interface to itself: the
        // portal may still offer the same.
    }
    try {
        return std::make_unique<RemoteDesktopKeys>([] { return openPortalKeyboard(portalTokenFile()); });
    } catch (const SessionBusRefusal&) {
    }
    return nullptr;
}

std::unique_ptr<WindowAccess> openKwinScriptWindows()
{
    try {
        return std::make_unique<KwinWindows>();
    } catch (const SessionBusRefusal&) {
        return nullptr;
    }
}

} // namespace platform::session
