#include "platform/linux/wlroots/virtual_keyboard_input.h"
#include "keys/key_positions.h"
#include "platform/linux/posix/monotonic_clock.h"
#include "platform/linux/posix/unique_fd.h"
#include "platform/linux/wayland/connection.h"
#include "platform/linux/wayland/proxy.h"
#include "platform/linux/wlroots/us_keymap.h"
#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include <wayland-client.h>
#include <stdexcept>
#include <sys/mman.h>
#include <unistd.h>

namespace platform::wlroots {

namespace {

// The keymap as the compositor takes it: a file it maps, the text ended by
// its NUL.
posix::UniqueFd keymapFile(const std::string& text)
{
    posix::UniqueFd file(memfd_create("tavrino-keymap", MFD_CLOEXEC));
    if (!file) throw std::runtime_error("no memory file for the keymap");
    const char* data = text.c_str();
    std::size_t left = text.size() + 1;
    while (left > 0) {
        const ssize_t written = write(file.get(), data, left);
        if (written <= 0) throw std::runtime_error("the keymap was not written");
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return file;
}

std::uint32_t keyTime() { return static_cast<std::uint32_t>(posix::monotonicNowMs()); }

// A key after this long without one starts a scan. sway gives every keyboard
// of the seat the layouts of its input settings whenever they change or are
// reloaded, this one too, and says nothing to it: so the keymap goes up
// again before each scan. Within a scan, keys are never this far apart.
constexpr std::uint64_t ScanGapMs = 1500;

} // namespace

struct VirtualKeyboardInput::Objects {
    wayland::Proxy<wl_seat, wl_seat_destroy> seat;
    wayland::Proxy<zwp_virtual_keyboard_manager_v1, zwp_virtual_keyboard_manager_v1_destroy> manager;
    wayland::Proxy<zwp_virtual_keyboard_v1, zwp_virtual_keyboard_v1_destroy> keyboard;
};

VirtualKeyboardInput::VirtualKeyboardInput(std::shared_ptr<wayland::Connection> connection)
    : connection_(std::move(connection)), objects_(std::make_unique<Objects>())
{
    objects_->seat.reset(static_cast<wl_seat*>(connection_->bind(wl_seat_interface, 1)));
    objects_->manager.reset(static_cast<zwp_virtual_keyboard_manager_v1*>(
        connection_->bind(zwp_virtual_keyboard_manager_v1_interface, 1)));
    if (!objects_->seat || !objects_->manager) throw std::runtime_error("the compositor offers no virtual keyboard");
    objects_->keyboard.reset(
        zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(objects_->manager.get(), objects_->seat.get()));
    zwp_virtual_keyboard_v1* keyboard = objects_->keyboard.get();
    uploadKeymap();
    // The compositor takes a keyboard as the seat's at its first event, and
    // the window with the focus may lose the key that comes with the change:
    // so the change comes now, long before the first scan.
    zwp_virtual_keyboard_v1_modifiers(keyboard, 0, 0, 0, 0);
    if (!connection_->roundtrip()) throw std::runtime_error("the compositor refused the virtual keyboard");
}

VirtualKeyboardInput::~VirtualKeyboardInput()
{
    objects_.reset();
    connection_->flush();
}

void VirtualKeyboardInput::uploadKeymap()
{
    const posix::UniqueFd file = keymapFile(keymap_.text());
    zwp_virtual_keyboard_v1_keymap(objects_->keyboard.get(), WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, file.get(),
                                   static_cast<std::uint32_t>(keymap_.text().size() + 1));
}

void VirtualKeyboardInput::sendModifiers(const Modifiers& modifiers)
{
    zwp_virtual_keyboard_v1_modifiers(objects_->keyboard.get(), modifiers.depressed, modifiers.latched,
                                      modifiers.locked, modifiers.group);
    sent_ = modifiers;
}

bool VirtualKeyboardInput::pressKey(std::uint8_t virtualKey)
{
    zwp_virtual_keyboard_v1* keyboard = objects_->keyboard.get();
    const auto position = keys::keyPositionUnseen(virtualKey);
    if (!position) return true;
    // A keypad digit is a digit whatever Num Lock says, as on Windows: Num
    // Lock is locked for that key only.
    const std::uint64_t now = posix::monotonicNowMs();
    if (now - lastKeyMs_ >= ScanGapMs) {
        // The locks this keyboard keeps go with it, on the keymap they were
        // set on.
        uploadKeymap();
        sendModifiers(sent_);
    }
    lastKeyMs_ = now;
    const Modifiers before = sent_;
    const bool lockNumLock = position->needsNumLock && (before.locked & keymap_.numLockMask()) == 0;
    if (lockNumLock) sendModifiers({before.depressed, before.latched, before.locked | keymap_.numLockMask(), before.group});
    // Released at once: a held key would repeat.
    zwp_virtual_keyboard_v1_key(keyboard, keyTime(), position->code, WL_KEYBOARD_KEY_STATE_PRESSED);
    keymap_.keyChanged(position->code, true);
    zwp_virtual_keyboard_v1_key(keyboard, keyTime(), position->code, WL_KEYBOARD_KEY_STATE_RELEASED);
    const Modifiers after = keymap_.keyChanged(position->code, false);
    if (after != sent_) sendModifiers(after);
    // Events the compositor sends meanwhile are read, so that they never pile up.
    connection_->dispatchWaiting();
    return connection_->flush();
}

} // namespace platform::wlroots
