// The floor for Tavrino's pacing: types bytes into the focused window as
// plainly as X allows, one XTest press and release per byte, flushed, then a
// sleep of the delay:
//   reference_typist DELAY_MS BYTES
// Bytes are read as Tavrino reads them: '0'-'9' are digits, 'A'-'Z' the
// lower-case letters, carriage return is Return; others are skipped.
#include "bench/linux/typist_arguments.h"
#include "bench/linux/x_display.h"
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <cstdio>
#include <string_view>

namespace {

KeySym keysymOf(unsigned char byte)
{
    if (byte >= '0' && byte <= '9') return XK_0 + (byte - '0');
    if (byte >= 'A' && byte <= 'Z') return XK_a + (byte - 'A');
    if (byte == 0x0D) return XK_Return;
    return NoSymbol;
}

} // namespace

int main(int argc, char** argv)
{
    const std::optional<int> delay = bench::typistDelay(argc, argv);
    if (!delay) {
        std::fputs("usage: reference_typist DELAY_MS BYTES\n", stderr);
        return 2;
    }
    const int delayMs = *delay;
    const bench::XDisplay display = bench::openDisplay();
    if (!display) {
        std::fputs("reference_typist: cannot open the X display\n", stderr);
        return 1;
    }
    for (const char c : std::string_view(argv[2])) {
        const KeySym keysym = keysymOf(static_cast<unsigned char>(c));
        if (keysym == NoSymbol) continue;
        const KeyCode code = XKeysymToKeycode(display.get(), keysym);
        if (code == 0) continue;
        XTestFakeKeyEvent(display.get(), code, True, CurrentTime);
        XTestFakeKeyEvent(display.get(), code, False, CurrentTime);
        XFlush(display.get());
        bench::typistPause(delayMs);
    }
    // Everything sent has reached the server before the connection closes.
    XSync(display.get(), False);
    return 0;
}
