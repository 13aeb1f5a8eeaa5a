#pragma once
// Keys into a remote-desktop session, each pressed by its place on the
// keyboard and released at once: the active layout decides the character,
// as on Windows.
#include "platform/desktop.h"
#include "platform/linux/gnome/remote_keyboard.h"
#include <functional>
#include <memory>

namespace platform::gnome {

class RemoteDesktopKeys final : public KeyInput {
public:
    // Makes and starts a session; throws SessionBusRefusal when refused.
    using SessionOpener = std::function<std::unique_ptr<RemoteKeyboard>()>;

    // Opens the session at once: throws SessionBusRefusal when that fails.
    // A session the desktop ends later is opened anew at the next key.
    explicit RemoteDesktopKeys(SessionOpener openSession);

    bool pressKey(std::uint8_t virtualKey) override;

private:
    // Taps Shift once before any scan: the desktop drops the first key a
    // new session sends, and a lone Shift types nothing.
    void openPrimedSession();
    void tapKey(std::uint8_t virtualKey, bool needsNumLock, std::uint16_t code);

    SessionOpener openSession_;
    std::unique_ptr<RemoteKeyboard> keyboard_;
};

} // namespace platform::gnome
