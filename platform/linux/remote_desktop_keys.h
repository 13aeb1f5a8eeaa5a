#pragma once
// Keys into a remote-desktop session, each pressed by its place on the
// keyboard and released at once: the active layout decides the character,
// as on Windows.
#include "platform/desktop.h"
#include "platform/linux/remote_keyboard.h"
#include <memory>

namespace platform::session {

class RemoteDesktopKeys final : public KeyInput {
public:
    // Taps Shift once before any scan: the desktop drops the first key a
    // new session sends, and a lone Shift types nothing. Throws
    // SessionBusRefusal when that is not taken.
    explicit RemoteDesktopKeys(std::unique_ptr<RemoteKeyboard> keyboard);

    bool pressKey(std::uint8_t virtualKey) override;

private:
    std::unique_ptr<RemoteKeyboard> keyboard_;
};

} // namespace platform::session
