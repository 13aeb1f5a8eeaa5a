// gnome_keys_driver: types what arrives on a serial device through GNOME's
// remote-desktop keys, as Tavrino's relay does, for the tests of that path
// in a mutter session.
//
//   gnome_keys_driver DEVICE DELAY_MS
//
// Opens the keys first and prints "keys open" (or "keys refused" and
// exits with 1), then reads DEVICE (a raw pty) and types every chunk: NUL
// bytes and the never-pressed bytes are left out, a pause of DELAY_MS
// follows every other byte. After each chunk it prints "typed N" (the
// bytes it was given) or "refused at N" when the desktop stopped taking
// keys. It runs until DEVICE is closed at the far end or it is signalled.
// A timer of its own runs meanwhile, as the serial poll does in Tavrino:
// should it fire while the keys are being opened (a wait for the desktop
// that runs this program's events), it prints "a timer ran while the keys
// opened".
#include "keys/never_pressed.h"
#include "platform/linux/gnome/remote_desktop_choice.h"
#include "platform/linux/posix/monotonic_clock.h"
#include <QCoreApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: gnome_keys_driver DEVICE DELAY_MS\n");
        return 2;
    }
    const unsigned delayMs = static_cast<unsigned>(std::atoi(argv[2]));
    const int device = open(argv[1], O_RDONLY | O_NOCTTY);
    if (device < 0) {
        std::perror(argv[1]);
        return 2;
    }
    bool opening = true;
    bool ranWhileOpening = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] { ranWhileOpening = ranWhileOpening || opening; });
    poll.start(0);
    const auto keys = platform::gnome::openRemoteDesktopKeys();
    opening = false;
    if (ranWhileOpening) std::printf("a timer ran while the keys opened\n");
    std::printf("keys %s\n", keys ? "open" : "refused");
    std::fflush(stdout);
    if (!keys) return 1;

    unsigned char chunk[2048];
    for (;;) {
        const ssize_t size = read(device, chunk, sizeof chunk);
        if (size <= 0) return 0;
        ssize_t at = 0;
        for (; at < size; ++at) {
            const std::uint8_t byte = chunk[at];
            if (byte == 0 || keys::isNeverPressed(byte)) continue;
            if (!keys->pressKey(byte)) break;
            platform::posix::pauseMs(delayMs);
        }
        if (at == size) std::printf("typed %zd\n", size);
        else std::printf("refused at %zd\n", at);
        std::fflush(stdout);
    }
}
