// The floor for Tavrino's pacing on wlroots: types digits into the focused
// window as plainly as a virtual keyboard allows, one press and release per
// byte, flushed, then a clock_nanosleep of the delay:
//   reference_wayland_typist DELAY_MS DIGITS
// Its keyboard and US keymap are made once, before the first key.
#include "bench/linux/typist_arguments.h"
#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>
#include <sys/mman.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

struct Globals {
    wl_seat* seat = nullptr;
    zwp_virtual_keyboard_manager_v1* manager = nullptr;
};

void onGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t)
{
    auto& globals = *static_cast<Globals*>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && globals.seat == nullptr)
        globals.seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    if (std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0)
        globals.manager = static_cast<zwp_virtual_keyboard_manager_v1*>(
            wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
}
void onGlobalRemove(void*, wl_registry*, std::uint32_t) {}
constexpr wl_registry_listener Listener{onGlobal, onGlobalRemove};

std::uint32_t nowMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint32_t>(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}


// KEY_1 is 2, up to KEY_9 at 10, and KEY_0 is 11.
std::uint32_t codeOfDigit(char digit) { return digit == '0' ? 11 : static_cast<std::uint32_t>(digit - '1' + 2); }

} // namespace

int main(int argc, char** argv)
{
    const std::optional<int> delay = bench::typistDelay(argc, argv);
    if (!delay) {
        std::fputs("usage: reference_wayland_typist DELAY_MS DIGITS\n", stderr);
        return 2;
    }
    const int delayMs = *delay;
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        std::fputs("reference_wayland_typist: no Wayland compositor\n", stderr);
        return 1;
    }
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &Listener, &globals);
    wl_display_roundtrip(display);
    if (globals.seat == nullptr || globals.manager == nullptr) {
        std::fputs("reference_wayland_typist: no virtual keyboard offered\n", stderr);
        return 1;
    }
    zwp_virtual_keyboard_v1* keyboard =
        zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(globals.manager, globals.seat);

    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    const xkb_rule_names names{"evdev", "pc105", "us", "", ""};
    xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    char* text = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
    const std::size_t size = std::strlen(text) + 1;
    const int file = memfd_create("reference-keymap", MFD_CLOEXEC);
    if (file < 0 || write(file, text, size) != static_cast<ssize_t>(size)) return 1;
    zwp_virtual_keyboard_v1_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, file, static_cast<std::uint32_t>(size));
    zwp_virtual_keyboard_v1_modifiers(keyboard, 0, 0, 0, 0);
    wl_display_roundtrip(display);

    for (const char digit : std::string_view(argv[2])) {
        if (digit < '0' || digit > '9') continue;
        zwp_virtual_keyboard_v1_key(keyboard, nowMs(), codeOfDigit(digit), WL_KEYBOARD_KEY_STATE_PRESSED);
        zwp_virtual_keyboard_v1_key(keyboard, nowMs(), codeOfDigit(digit), WL_KEYBOARD_KEY_STATE_RELEASED);
        wl_display_flush(display);
        bench::typistPause(delayMs);
    }
    // Everything sent has reached the compositor before the connection closes.
    wl_display_roundtrip(display);
    close(file);
    std::free(text);
    xkb_keymap_unref(keymap);
    xkb_context_unref(context);
    zwp_virtual_keyboard_v1_destroy(keyboard);
    wl_display_disconnect(display);
    return 0;
}
