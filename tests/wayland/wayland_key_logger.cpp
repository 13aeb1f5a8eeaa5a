// wayland_key_logger: a native Wayland window (Qt on its wayland platform)
// that writes down every key it receives.
//
//   wayland_key_logger --log FILE --title TITLE
//
// Each key press becomes one line of FILE, flushed at once:
//
//   <keysym name> <time of the event in ms>
//
// the keysym as the compositor's keymap gives it with the modifiers of that
// moment ("a", "Return", "KP_1"). FILE.events has a line for every press,
// release and repeat: "press a", "release a", "repeat a". FILE.modifiers
// has a line for every press with the modifiers that came with it: "q ctrl",
// "a shift", "1 -" for none. Once the window
// is shown and drawn, FILE.ready appears (whole, by a rename) holding the
// process id. It runs until it is signalled or closed.
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <xkbcommon/xkbcommon.h>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

struct CloseFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, CloseFile>;

std::string keysymName(quint32 keysym)
{
    char name[64];
    return xkb_keysym_get_name(keysym, name, sizeof(name)) > 0 ? std::string(name) : "NoSymbol";
}

class LoggingWindow final : public QWidget {
public:
    explicit LoggingWindow(const std::string& log)
        : log_(log), keys_(std::fopen(log.c_str(), "w")), events_(std::fopen((log + ".events").c_str(), "w")),
          modifiers_(std::fopen((log + ".modifiers").c_str(), "w"))
    {
        resize(400, 300);
    }
    bool opened() const { return keys_ && events_ && modifiers_; }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        const std::string name = keysymName(event->nativeVirtualKey());
        if (event->isAutoRepeat()) {
            write(events_.get(), "repeat " + name + "\n");
            return;
        }
        write(keys_.get(), name + " " + std::to_string(event->timestamp()) + "\n");
        write(events_.get(), "press " + name + "\n");
        write(modifiers_.get(), name + " " + modifierNames(event->modifiers()) + "\n");
    }
    void keyReleaseEvent(QKeyEvent* event) override
    {
        if (event->isAutoRepeat()) return;
        write(events_.get(), "release " + keysymName(event->nativeVirtualKey()) + "\n");
    }
    void paintEvent(QPaintEvent*) override
    {
        if (ready_) return;
        const std::string ready = log_ + ".ready";
        const std::string partial = ready + ".partial";
        {
            const FilePtr file(std::fopen(partial.c_str(), "w"));
            if (!file) return;
            std::fprintf(file.get(), "%d\n", static_cast<int>(getpid()));
        }
        ready_ = std::rename(partial.c_str(), ready.c_str()) == 0;
    }

private:
    static void write(std::FILE* file, const std::string& line)
    {
        std::fputs(line.c_str(), file);
        std::fflush(file);
    }

    static std::string modifierNames(Qt::KeyboardModifiers modifiers)
    {
        std::string names;
        const std::pair<Qt::KeyboardModifier, const char*> known[] = {
            {Qt::ShiftModifier, "shift"}, {Qt::ControlModifier, "ctrl"}, {Qt::AltModifier, "alt"},
            {Qt::MetaModifier, "meta"}};
        for (const auto& [modifier, name] : known)
            if (modifiers.testFlag(modifier)) names += (names.empty() ? "" : "+") + std::string(name);
        return names.empty() ? "-" : names;
    }

    std::string log_;
    FilePtr keys_;
    FilePtr events_;
    FilePtr modifiers_;
    bool ready_ = false;
};

} // namespace

int main(int argc, char** argv)
{
    std::string log, title;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--log") log = argv[i + 1];
        else if (option == "--title") title = argv[i + 1];
    }
    if (log.empty() || title.empty()) {
        std::fprintf(stderr, "usage: wayland_key_logger --log FILE --title TITLE\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "wayland");
    QApplication app(argc, argv);
    LoggingWindow window(log);
    if (!window.opened()) {
        std::perror(log.c_str());
        return 2;
    }
    window.setWindowTitle(QString::fromStdString(title));
    window.show();
    return QApplication::exec();
}
