#include "platform/linux/x11/keyboard_map.h"
#include "platform/linux/x11/connection.h"
#include "platform/linux/x11/key_names.h"
#include <X11/XKBlib.h>
#include <X11/keysym.h>
#include <algorithm>
#include <memory>

namespace platform::x11 {

namespace {

struct FreeKeyboard {
    void operator()(XkbDescPtr keyboard) const { XkbFreeKeyboard(keyboard, XkbAllComponentsMask, True); }
};
using KeyboardPtr = std::unique_ptr<XkbDescRec, FreeKeyboard>;

// XKB names are up to four characters, not ended by a NUL when four long.
std::string nameOf(const char (&name)[XkbKeyNameLength])
{
    return std::string(name, std::find(name, name + XkbKeyNameLength, '\0'));
}

ServerKeymap keymapOf(XkbDescPtr keyboard)
{
    ServerKeymap keymap;
    keymap.firstKeycode = keyboard->min_key_code;
    for (int keycode = keyboard->min_key_code; keycode <= keyboard->max_key_code; ++keycode) {
        ServerKeymap::Key key;
        if (keyboard->names != nullptr && keyboard->names->keys != nullptr)
            key.name = nameOf(keyboard->names->keys[keycode].name);
        key.hasSymbols = keyboard->map != nullptr && XkbKeyNumGroups(keyboard, keycode) > 0;
        if (key.hasSymbols) key.plainSymbol = XkbKeySymEntry(keyboard, keycode, 0, 0);
        keymap.keys.push_back(std::move(key));
    }
    if (keyboard->names != nullptr && keyboard->names->key_aliases != nullptr)
        for (int i = 0; i < keyboard->names->num_key_aliases; ++i)
            keymap.aliases.emplace_back(nameOf(keyboard->names->key_aliases[i].alias),
                                        nameOf(keyboard->names->key_aliases[i].real));
    keymap.hasNames = std::ranges::any_of(keymap.keys, [](const ServerKeymap::Key& key) { return !key.name.empty(); });
    return keymap;
}

// Without XKB: the core mapping, whose keys are unnamed.
ServerKeymap coreKeymapOf(Display* display)
{
    ServerKeymap keymap;
    int lastKeycode = 0;
    XDisplayKeycodes(display, &keymap.firstKeycode, &lastKeycode);
    const int count = lastKeycode - keymap.firstKeycode + 1;
    int perKeycode = 0;
    const XPtr<KeySym> keysyms(
        XGetKeyboardMapping(display, static_cast<KeyCode>(keymap.firstKeycode), count, &perKeycode));
    for (int at = 0; at < count; ++at) {
        const KeySym* first = keysyms ? keysyms.get() + at * perKeycode : nullptr;
        const bool hasSymbols = first != nullptr && std::any_of(first, first + perKeycode,
                                                                [](KeySym keysym) { return keysym != NoSymbol; });
        keymap.keys.push_back({"", hasSymbols, hasSymbols ? first[0] : NoSymbol});
    }
    return keymap;
}

std::optional<int> keycodeNamed(const ServerKeymap& keymap, const std::string& name)
{
    const auto found = std::ranges::find(keymap.keys, name, &ServerKeymap::Key::name);
    if (found == keymap.keys.end()) return std::nullopt;
    return keymap.firstKeycode + static_cast<int>(found - keymap.keys.begin());
}

} // namespace

std::optional<KeyCode> keycodeAt(const ServerKeymap& keymap, std::uint16_t linuxKeyCode)
{
    const auto place = xkbKeyOf(linuxKeyCode);
    std::optional<int> keycode;
    if (!keymap.hasNames) {
        keycode = linuxKeyCode + EvdevKeycodeOffset;
    } else if (place) {
        const std::string name(place->name);
        keycode = keycodeNamed(keymap, name);
        if (!keycode)
            for (const auto& [alias, real] : keymap.aliases)
                if (alias == name && (keycode = keycodeNamed(keymap, real))) break;
    }
    if (!keycode || *keycode < keymap.firstKeycode) return std::nullopt;
    const auto at = static_cast<std::size_t>(*keycode - keymap.firstKeycode);
    if (at >= keymap.keys.size() || !keymap.keys[at].hasSymbols) return std::nullopt;
    if (place && place->onlyAsKeysym != 0 && keymap.keys[at].plainSymbol != place->onlyAsKeysym) return std::nullopt;
    return static_cast<KeyCode>(*keycode);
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

KeyboardMap::KeyboardMap(Display* display) : display_(display)
{
    int opcode = 0, eventBase = 0, errorBase = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    if (!XkbQueryExtension(display_, &opcode, &eventBase, &errorBase, &major, &minor)) return;
    xkbEventType_ = eventBase;
    constexpr unsigned long Changes = XkbNewKeyboardNotifyMask | XkbMapNotifyMask;
    XkbSelectEvents(display_, XkbUseCoreKbd, Changes, Changes);
}

void KeyboardMap::takeAnnouncements()
{
    // Nothing has come: the usual case, with one look at the connection.
    if (XEventsQueued(display_, QueuedAfterReading) == 0) return;
    XEvent event;
    // The core notice comes to every client, asked or not.
    while (XCheckTypedEvent(display_, MappingNotify, &event)) {
        XRefreshKeyboardMapping(&event.xmapping);
        if (event.xmapping.request != MappingPointer) loaded_ = false;
    }
    if (xkbEventType_ < 0) return;
    while (XCheckTypedEvent(display_, xkbEventType_, &event)) {
        const int kind = reinterpret_cast<const XkbEvent&>(event).any.xkb_type;
        if (kind == XkbNewKeyboardNotify || kind == XkbMapNotify) loaded_ = false;
    }
}

void KeyboardMap::load()
{
    ServerKeymap keymap;
    const KeyboardPtr keyboard(xkbEventType_ < 0 ? nullptr : XkbGetMap(display_, XkbKeySymsMask, XkbUseCoreKbd));
    if (keyboard && XkbGetNames(display_, XkbKeyNamesMask | XkbKeyAliasesMask, keyboard.get()) == Success)
        keymap = keymapOf(keyboard.get());
    else
        keymap = coreKeymapOf(display_);
    for (std::size_t code = 0; code < keycodes_.size(); ++code)
        keycodes_[code] = platform::x11::keycodeAt(keymap, static_cast<std::uint16_t>(code)).value_or(0);
    loaded_ = true;
}

std::optional<KeyCode> KeyboardMap::keycodeAt(std::uint16_t linuxKeyCode)
{
    takeAnnouncements();
    if (!loaded_) load();
    if (linuxKeyCode >= keycodes_.size() || keycodes_[linuxKeyCode] == 0) return std::nullopt;
    return keycodes_[linuxKeyCode];
}

} // namespace platform::x11
