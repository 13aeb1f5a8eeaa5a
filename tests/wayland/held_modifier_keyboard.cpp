// held_modifier_keyboard: a second keyboard of the seat on which a person
// holds Ctrl down, as another virtual keyboard: it presses the left Ctrl
// key, says that Control is depressed, and keeps both until TERM, when it
// lets go.
//
//   held_modifier_keyboard READY-FILE
//
// READY-FILE appears once the compositor has taken the press.
#include "platform/linux/posix/monotonic_clock.h"
#include "platform/linux/posix/unique_fd.h"
#include "platform/linux/wayland/connection.h"
#include "platform/linux/wayland/proxy.h"
#include "platform/linux/wlroots/us_keymap.h"
#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include <wayland-client.h>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <sys/mman.h>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t ended = 0;
void endOnSignal(int) { ended = 1; }

constexpr std::uint32_t KeyLeftCtrl = 29;

std::uint32_t now() { return static_cast<std::uint32_t>(platform::posix::monotonicNowMs()); }

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: held_modifier_keyboard READY-FILE\n");
        return 2;
    }
    std::signal(SIGTERM, endOnSignal);
    platform::wayland::Connection connection;
    using namespace platform;
    wayland::Proxy<wl_seat, wl_seat_destroy> seat(static_cast<wl_seat*>(connection.bind(wl_seat_interface, 1)));
    wayland::Proxy<zwp_virtual_keyboard_manager_v1, zwp_virtual_keyboard_manager_v1_destroy> manager(
        static_cast<zwp_virtual_keyboard_manager_v1*>(connection.bind(zwp_virtual_keyboard_manager_v1_interface, 1)));
    if (!seat || !manager) {
        std::fprintf(stderr, "held_modifier_keyboard: no virtual keyboard\n");
        return 1;
    }
    wayland::Proxy<zwp_virtual_keyboard_v1, zwp_virtual_keyboard_v1_destroy> keyboard(
        zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(manager.get(), seat.get()));
    const wlroots::UsKeymap keymap;
    const posix::UniqueFd file(memfd_create("held-modifier-keymap", MFD_CLOEXEC));
    const std::string& text = keymap.text();
    if (!file || write(file.get(), text.c_str(), text.size() + 1) != static_cast<ssize_t>(text.size() + 1)) return 1;
    zwp_virtual_keyboard_v1_keymap(keyboard.get(), WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, file.get(),
                                   static_cast<std::uint32_t>(text.size() + 1));
    // Control is the third modifier of an xkb keymap (Shift, Lock, Control).
    constexpr std::uint32_t Control = 1u << 2;
    zwp_virtual_keyboard_v1_key(keyboard.get(), now(), KeyLeftCtrl, WL_KEYBOARD_KEY_STATE_PRESSED);
    zwp_virtual_keyboard_v1_modifiers(keyboard.get(), Control, 0, 0, 0);
    if (!connection.roundtrip()) return 1;
    std::ofstream(argv[1]) << getpid() << '\n';
    while (!ended && !connection.broken()) {
        pause();
    }
    zwp_virtual_keyboard_v1_key(keyboard.get(), now(), KeyLeftCtrl, WL_KEYBOARD_KEY_STATE_RELEASED);
    zwp_virtual_keyboard_v1_modifiers(keyboard.get(), 0, 0, 0, 0);
    connection.roundtrip();
    return 0;
}
