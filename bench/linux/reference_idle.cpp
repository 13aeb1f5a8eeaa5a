// The floor for Tavrino's idle cost while connected: a Qt program with a
// tray icon that steps between two pictures every 1500 ms, and a serial port
// opened as Tavrino opens one (raw 8N1 at 9600 baud by termios) and read
// every 50 ms:
//   reference_idle PORT
#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTimer>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>
#include <array>
#include <cstdio>

namespace {

class Port {
public:
    explicit Port(const char* path) : fd_(open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC)) {}
    ~Port()
    {
        if (fd_ >= 0) close(fd_);
    }
    Port(const Port&) = delete;
    Port& operator=(const Port&) = delete;

    bool configure()
    {
        termios settings{};
        if (fd_ < 0 || tcgetattr(fd_, &settings) != 0) return false;
        cfmakeraw(&settings);
        settings.c_cflag |= CLOCAL | CREAD;
        settings.c_cflag &= ~(CSTOPB | PARENB | CRTSCTS);
        cfsetspeed(&settings, B9600);
        return tcsetattr(fd_, TCSANOW, &settings) == 0;
    }
    // Whatever has arrived, dropped: the benchmark sends nothing.
    void drain()
    {
        std::array<char, 256> buffer{};
        while (read(fd_, buffer.data(), buffer.size()) > 0) {
        }
    }

private:
    int fd_;
};

QIcon frame(const QColor& colour)
{
    QPixmap picture(22, 22);
    picture.fill(colour);
    return QIcon(picture);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: reference_idle PORT\n", stderr);
        return 2;
    }
    Port port(argv[1]);
    if (!port.configure()) {
        std::fprintf(stderr, "reference_idle: cannot open %s\n", argv[1]);
        return 1;
    }
    const std::array<QIcon, 2> frames{frame(Qt::darkBlue), frame(Qt::darkGreen)};
    QSystemTrayIcon icon(frames[0]);
    icon.setToolTip(QStringLiteral("Reference"));
    icon.show();

    std::size_t shown = 0;
    QTimer step;
    QObject::connect(&step, &QTimer::timeout, [&] { icon.setIcon(frames[++shown % frames.size()]); });
    step.start(1500);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] { port.drain(); });
    poll.start(50);
    return QApplication::exec();
}
