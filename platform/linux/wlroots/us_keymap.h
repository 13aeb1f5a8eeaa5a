#pragma once
// The keymap a virtual keyboard brings with it: the US layout, so that each
// key position carries what the US layout gives it; and the keyboard's own
// modifier state on that keymap, which the compositor takes from the
// client of a virtual keyboard rather than working it out from the keys.
#include <cstdint>
#include <memory>
#include <string>

struct xkb_keymap;
struct xkb_state;

namespace platform::wlroots {

struct Modifiers {
    std::uint32_t depressed = 0;
    std::uint32_t latched = 0;
    std::uint32_t locked = 0;
    std::uint32_t group = 0;
    bool operator==(const Modifiers&) const = default;
};

class UsKeymap {
public:
    // Throws std::runtime_error when libxkbcommon cannot compile it.
    UsKeymap();
    ~UsKeymap();
    UsKeymap(const UsKeymap&) = delete;
    UsKeymap& operator=(const UsKeymap&) = delete;

    // xkb keymap text, as a wl_keyboard keymap of format xkb_v1 holds it.
    const std::string& text() const { return text_; }
    // The Num Lock modifier's bit in this keymap; 0 when it has none.
    std::uint32_t numLockMask() const { return numLockMask_; }

    // The modifiers after a key (a Linux input key code) went down or up:
    // Caps Lock and Num Lock toggle as on a keyboard.
    Modifiers keyChanged(std::uint16_t code, bool down);

private:
    struct Unref {
        void operator()(xkb_keymap* keymap) const;
        void operator()(xkb_state* state) const;
    };
    std::unique_ptr<xkb_keymap, Unref> keymap_;
    std::unique_ptr<xkb_state, Unref> state_;
    std::string text_;
    std::uint32_t numLockMask_ = 0;
};

} // namespace platform::wlroots
