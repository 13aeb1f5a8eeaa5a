#include "platform/linux/us_keymap.h"
#include <xkbcommon/xkbcommon.h>
#include <memory>
#include <stdexcept>

namespace platform::wayland {

namespace {

struct ContextUnref {
    void operator()(xkb_context* context) const { xkb_context_unref(context); }
};
struct KeymapUnref {
    void operator()(xkb_keymap* keymap) const { xkb_keymap_unref(keymap); }
};
struct FreeText {
    void operator()(char* text) const { std::free(text); }
};

} // namespace

Keymap usKeymap()
{
    const std::unique_ptr<xkb_context, ContextUnref> context(xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES));
    if (!context) throw std::runtime_error("libxkbcommon: no context");
    const xkb_rule_names names{"evdev", "pc105", "us", "", ""};
    const std::unique_ptr<xkb_keymap, KeymapUnref> keymap(
        xkb_keymap_new_from_names(context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (!keymap) throw std::runtime_error("libxkbcommon: the US keymap does not compile");
    const std::unique_ptr<char, FreeText> text(xkb_keymap_get_as_string(keymap.get(), XKB_KEYMAP_FORMAT_TEXT_V1));
    if (!text) throw std::runtime_error("libxkbcommon: the US keymap has no text");
    Keymap result{text.get()};
    const xkb_mod_index_t numLock = xkb_keymap_mod_get_index(keymap.get(), XKB_MOD_NAME_NUM);
    if (numLock != XKB_MOD_INVALID) result.numLockMask = 1u << numLock;
    return result;
}

} // namespace platform::wayland
