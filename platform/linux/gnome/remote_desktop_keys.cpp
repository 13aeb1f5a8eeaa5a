#include "platform/linux/gnome/remote_desktop_keys.h"
#include "keys/key_positions.h"
#include "platform/linux/dbus/session_bus.h"

namespace platform::gnome {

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
// down repeats. A press that reached no session pressed nothing.
void tap(RemoteKeyboard& keyboard, void (RemoteKeyboard::*notify)(std::uint32_t, bool), std::uint32_t key)
{
    try {
        (keyboard.*notify)(key, true);
    } catch (const dbus::SessionBusRefusal& refusal) {
        if (refusal.objectGone()) throw;
        try {
            (keyboard.*notify)(key, false);
        } catch (const dbus::SessionBusRefusal&) {
        }
        throw;
    }
    try {
        (keyboard.*notify)(key, false);
    } catch (const dbus::SessionBusRefusal& refusal) {
        // The key was typed: it must not be typed again in a new session.
        throw dbus::SessionBusRefusal(refusal.what());
    }
}

} // namespace

RemoteDesktopKeys::RemoteDesktopKeys(SessionOpener openSession) : openSession_(std::move(openSession))
{
    openPrimedSession();
}

void RemoteDesktopKeys::openPrimedSession()
{
    keyboard_.reset();
    auto keyboard = openSession_();
    tap(*keyboard, &RemoteKeyboard::notifyKeycode, KeyLeftShift);
    keyboard_ = std::move(keyboard);
}

void RemoteDesktopKeys::tapKey(std::uint8_t virtualKey, bool needsNumLock, std::uint16_t code)
{
    if (needsNumLock)
        tap(*keyboard_, &RemoteKeyboard::notifyKeysym, keypadCharacterKeysym(virtualKey));
    else
        tap(*keyboard_, &RemoteKeyboard::notifyKeycode, code);
}

bool RemoteDesktopKeys::pressKey(std::uint8_t virtualKey)
{
    const auto position = keys::keyPositionUnseen(virtualKey);
    if (!position) return true;
    try {
        if (!keyboard_) openPrimedSession();
        tapKey(virtualKey, position->needsNumLock, position->code);
        return true;
    } catch (const dbus::SessionBusRefusal& refusal) {
        // A key that was not answered may still come through: it is not
        // sent again. One that reached no session was not typed.
        if (!refusal.objectGone()) return false;
    }
    try {
        openPrimedSession();
        tapKey(virtualKey, position->needsNumLock, position->code);
        return true;
    } catch (const dbus::SessionBusRefusal&) {
        return false;
    }
}

} // namespace platform::gnome
