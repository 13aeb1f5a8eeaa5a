#include "platform/linux/x11/key_input.h"
#include "keys/key_positions.h"
#include "platform/linux/x11/connection.h"
#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>

namespace platform::x11 {

XKeyInput::XKeyInput(std::shared_ptr<Connection> connection)
    : connection_(std::move(connection)), keyboard_(connection_->display())
{
}

bool XKeyInput::pressKey(std::uint8_t virtualKey)
{
    // The key at the virtual key's place, as Windows presses it.
    const auto position = keys::keyPositionOf(virtualKey);
    if (!position) return true;
    const auto keycode = keyboard_.keycodeAt(position->code);
    if (!keycode) return true;
    Display* display = connection_->display();
    // On Windows a keypad digit is a digit whatever Num Lock says: on X it
    // is one only with Num Lock on, so for that one key it is locked on and
    // unlocked again, the events carrying the state of their moment.
    const NumLockState numLock = position->needsNumLock ? numLockState(display) : NumLockState{};
    const bool lockForKey = numLock.mask != 0 && !numLock.locked;
    if (lockForKey) lockNumLock(display, numLock.mask, true);
    // Released at once: X repeats a key that is held.
    const bool taken = XTestFakeKeyEvent(display, *keycode, True, CurrentTime) != 0 &&
                       XTestFakeKeyEvent(display, *keycode, False, CurrentTime) != 0;
    if (lockForKey) lockNumLock(display, numLock.mask, false);
    XFlush(display);
    return taken;
}

bool XKeyInput::modifiersHeld()
{
    XkbStateRec state{};
    if (XkbGetState(connection_->display(), XkbUseCoreKbd, &state) != Success) return false;
    // Held or latched (sticky keys) both join the next key; Caps Lock and
    // Num Lock are locked, not held. Alt is Mod1, the Windows key Mod4.
    constexpr unsigned Held = ShiftMask | ControlMask | Mod1Mask | Mod4Mask;
    return ((state.base_mods | state.latched_mods) & Held) != 0;
}

} // namespace platform::x11
