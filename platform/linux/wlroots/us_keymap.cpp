#include "platform/linux/wlroots/us_keymap.h"
#include <xkbcommon/xkbcommon.h>
#include <stdexcept>

namespace platform::wlroots {

namespace {

struct ContextUnref {
    void operator()(xkb_context* context) const { xkb_context_unref(context); }
};
struct FreeText {
    void operator()(char* text) const { std::free(text); }
};

// xkb numbers keys as the Linux input key code plus 8.
constexpr xkb_keycode_t EvdevOffset = 8;

} // namespace

void UsKeymap::Unref::operator()(xkb_keymap* keymap) const { xkb_keymap_unref(keymap); }
void UsKeymap::Unref::operator()(xkb_state* state) const { xkb_state_unref(state); }

UsKeymap::UsKeymap()
{
    const std::unique_ptr<xkb_context, ContextUnref> context(xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES));
    if (!context) throw std::runtime_error("libxkbcommon: no context");
    const xkb_rule_names names{"evdev", "pc105", "us", "", ""};
    keymap_.reset(xkb_keymap_new_from_names(context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (!keymap_) throw std::runtime_error("libxkbcommon: the US keymap does not compile");
    state_.reset(xkb_state_new(keymap_.get()));
    const std::unique_ptr<char, FreeText> text(xkb_keymap_get_as_string(keymap_.get(), XKB_KEYMAP_FORMAT_TEXT_V1));
    if (!state_ || !text) throw std::runtime_error("libxkbcommon: the US keymap has no text");
    text_ = text.get();
    const xkb_mod_index_t numLock = xkb_keymap_mod_get_index(keymap_.get(), XKB_MOD_NAME_NUM);
    if (numLock != XKB_MOD_INVALID) numLockMask_ = 1u << numLock;
}

UsKeymap::~UsKeymap() = default;

Modifiers UsKeymap::keyChanged(std::uint16_t code, bool down)
{
    xkb_state* state = state_.get();
    xkb_state_update_key(state, code + EvdevOffset, down ? XKB_KEY_DOWN : XKB_KEY_UP);
    return {xkb_state_serialize_mods(state, XKB_STATE_MODS_DEPRESSED),
            xkb_state_serialize_mods(state, XKB_STATE_MODS_LATCHED),
            xkb_state_serialize_mods(state, XKB_STATE_MODS_LOCKED),
            xkb_state_serialize_layout(state, XKB_STATE_LAYOUT_EFFECTIVE)};
}

} // namespace platform::wlroots
