#include "platform/linux/remote_desktop_parts.h"

namespace platform::session {

std::unique_ptr<KeyInput> openGnomeRemoteDesktopKeys() { return nullptr; }

std::unique_ptr<WindowAccess> openKwinScriptWindows() { return nullptr; }

} // namespace platform::session
