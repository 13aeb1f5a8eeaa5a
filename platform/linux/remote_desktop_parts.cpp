#include "platform/linux/remote_desktop_parts.h"
#include "platform/linux/kwin_windows.h"
#include "platform/linux/mutter_remote_desktop.h"
#include "platform/linux/portal_remote_desktop.h"
#include "platform/linux/remote_desktop_keys.h"
#include "platform/linux/session_bus.h"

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
