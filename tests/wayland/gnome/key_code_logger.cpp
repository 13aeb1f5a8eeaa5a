// key_code_logger: a native Wayland window (Qt on its wayland platform)
// that writes down every key it receives.
//
//   QT_QPA_PLATFORM=wayland key_code_logger --log FILE --title TITLE
//
// Each key event becomes one line of FILE, flushed at once:
//
//   press <Linux key code> <text as UTF-8 hex, "-" when none>
//   release <Linux key code> <text as UTF-8 hex, "-" when none>
//
// the key code being the Wayland one (the X keycode less 8), so that a
// test can tell the keypad's 1 from the digit row's. Auto-repeated events
// are logged as "repeat-press" and "repeat-release": a key that was held.
// Once the window is shown and has the keyboard focus, FILE.ready appears
// (whole, by a rename). It runs until it is signalled.
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <string>

namespace {

class LoggingWindow final : public QWidget {
public:
    explicit LoggingWindow(const QString& logPath) : log_(logPath) {}

    bool openLog() { return log_.open(QIODevice::WriteOnly | QIODevice::Truncate); }

protected:
    void keyPressEvent(QKeyEvent* event) override { write("press", event); }
    void keyReleaseEvent(QKeyEvent* event) override { write("release", event); }

private:
    void write(const char* what, const QKeyEvent* event)
    {
        const QByteArray text = event->text().toUtf8();
        QByteArray line = (event->isAutoRepeat() ? QByteArray("repeat-") : QByteArray()) + what + ' ' +
                          QByteArray::number(event->nativeScanCode() - 8) + ' ' +
                          (text.isEmpty() ? QByteArray("-") : text.toHex()) + '\n';
        log_.write(line);
        log_.flush();
    }

    QFile log_;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QString logPath;
    QString title;
    const QStringList arguments = application.arguments();
    for (int i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == "--log") logPath = arguments[i + 1];
        else if (arguments[i] == "--title") title = arguments[i + 1];
    }
    if (logPath.isEmpty() || title.isEmpty()) {
        std::fprintf(stderr, "usage: key_code_logger --log FILE --title TITLE\n");
        return 2;
    }
    LoggingWindow window(logPath);
    if (!window.openLog()) {
        std::fprintf(stderr, "key_code_logger: cannot write %s\n", qPrintable(logPath));
        return 1;
    }
    window.setWindowTitle(title);
    window.resize(400, 300);
    window.show();

    // Ready once the compositor has given the window the keyboard focus:
    // keys sent before that would go elsewhere.
    QTimer readyCheck;
    QObject::connect(&readyCheck, &QTimer::timeout, [&] {
        if (!window.isActiveWindow()) return;
        readyCheck.stop();
        const QString ready = logPath + ".ready";
        QFile partial(ready + ".part");
        if (partial.open(QIODevice::WriteOnly)) {
            partial.write("ready\n");
            partial.close();
            QFile::rename(ready + ".part", ready);
        }
    });
    readyCheck.start(20);
    return application.exec();
}
