#include "platform/linux/remote_desktop_keys.h"
#include "keys/key_positions.h"
#include "platform/linux/session_bus.h"

namespace platform::session {

namespace {

constexpr std::uint32_t KeyLeftShift = 42;

// A keypad digit or point types its character on Windows whatever Num
// Lock says, and the session does not tell the lock's state: it is given
// as the character's keysym (the digit, or the full stop), for which the
// desktop presses the key that carries it in the active layout, with Shift
// when the layout puts it there.
std::uint32_t keypadCharacterKeysym(std::uint8_t virtualKey)
{
    constexpr std::uint8_t Decimal = 0x6E, Numpad0 = 0x60;
    return virtualKey == Decimal ? '.' : '0' + (virtualKey - Numpad0);
}

// Presses and releases; the release is sent even when the press was not
// answered, as the desktop may have taken it all the same, and a key left
// down repeats.
void tap(RemoteKeyboard& keyboard, void (RemoteKeyboard::*notify)(std::uint32_t, bool), std::uint32_t key)
{
    try {
        (keyboard.*notify)(key, true);
    } catch (const SessionBusRefusal&) {
        try {
            (keyboard.*notify)(key, false);
        } catch (const SessionBusRefusal&) {
        }
        throw;
    }
    (keyboard.*notify)(key, false);
}

} // namespace

RemoteDesktopKeys::RemoteDesktopKeys(std::unique_ptr<RemoteKeyboard> keyboard) : keyboard_(std::move(keyboard))
{
    tap(*keyboard_, &RemoteKeyboard::notifyKeycode, KeyLeftShift);
}

bool RemoteDesktopKeys::pressKey(std::uint8_t virtualKey)
{
    const auto position = keys::keyPositionOf(virtualKey);
    if (!position) return true;
    try {
        if (position->needsNumLock)
            tap(*keyboard_, &RemoteKeyboard::notifyKeysym, keypadCharacterKeysym(virtualKey));
        else
            tap(*keyboard_, &RemoteKeyboard::notifyKeycode, position->code);
    } catch (const SessionBusRefusal&) {
        return false;
    }
    return true;
}

} // namespace platform::session
