#include "platform/linux/x_keyboard_map.h"
#include "platform/linux/x_connection.h"
#include <X11/XKBlib.h>
#include <X11/Xutil.h>

namespace platform::x11 {

namespace {

constexpr int PlainLevel = 0;
constexpr int ShiftedLevel = 1;

std::optional<KeyCode> keycodeInColumn(std::span<const KeySym> mapping, int keysymsPerKeycode,
                                       int firstKeycode, int column, KeySym keysym)
{
    const std::size_t width = static_cast<std::size_t>(keysymsPerKeycode);
    for (std::size_t at = static_cast<std::size_t>(column); at < mapping.size(); at += width)
        if (mapping[at] == keysym) return static_cast<KeyCode>(firstKeycode + static_cast<int>(at / width));
    return std::nullopt;
}

} // namespace

std::optional<KeyPlace> keycodeCarrying(std::span<const KeySym> mapping, int keysymsPerKeycode,
                                        int firstKeycode, KeySym keysym)
{
    if (keysym == NoSymbol || keysymsPerKeycode <= 0) return std::nullopt;
    if (const auto plain = keycodeInColumn(mapping, keysymsPerKeycode, firstKeycode, PlainLevel, keysym))
        return KeyPlace{*plain, false};
    if (keysymsPerKeycode > ShiftedLevel && IsKeypadKey(keysym))
        if (const auto shifted = keycodeInColumn(mapping, keysymsPerKeycode, firstKeycode, ShiftedLevel, keysym))
            return KeyPlace{*shifted, true};
    return std::nullopt;
}

NumLockState numLockState(Display* display)
{
    NumLockState state;
    state.mask = XkbKeysymToModifiers(display, XK_Num_Lock);
    XkbStateRec now{};
    if (state.mask != 0 && XkbGetState(display, XkbUseCoreKbd, &now) == Success)
        state.locked = (now.locked_mods & state.mask) != 0;
    return state;
}

void lockNumLock(Display* display, unsigned mask, bool locked)
{
    XkbLockModifiers(display, XkbUseCoreKbd, mask, locked ? mask : 0);
}

std::optional<KeyPlace> KeyboardMap::keycodeOf(KeySym keysym)
{
    // The server tells every client of a new mapping (setxkbmap, say), asked or not.
    XEvent event;
    while (XCheckTypedEvent(display_, MappingNotify, &event)) {
        XRefreshKeyboardMapping(&event.xmapping);
        if (event.xmapping.request != MappingPointer) loaded_ = false;
    }
    if (!loaded_) load();
    return keycodeCarrying(mapping_, keysymsPerKeycode_, firstKeycode_, keysym);
}

void KeyboardMap::load()
{
    int lastKeycode = 0;
    XDisplayKeycodes(display_, &firstKeycode_, &lastKeycode);
    const int count = lastKeycode - firstKeycode_ + 1;
    const XPtr<KeySym> keysyms(
        XGetKeyboardMapping(display_, static_cast<KeyCode>(firstKeycode_), count, &keysymsPerKeycode_));
    mapping_.clear();
    if (keysyms) mapping_.assign(keysyms.get(), keysyms.get() + count * keysymsPerKeycode_);
    else keysymsPerKeycode_ = 0;
    loaded_ = true;
}

} // namespace platform::x11
