#pragma once
// The keyboard of a started remote-desktop session: keys pressed and
// released by their Linux key code, or by the keysym the desktop is to
// find a key for in its active layout.
#include <cstdint>

namespace platform::gnome {

class RemoteKeyboard {
public:
    virtual ~RemoteKeyboard() = default;
    // Each throws SessionBusRefusal when the desktop did not take it.
    virtual void notifyKeycode(std::uint32_t linuxKeyCode, bool pressed) = 0;
    virtual void notifyKeysym(std::uint32_t keysym, bool pressed) = 0;
};

} // namespace platform::gnome
