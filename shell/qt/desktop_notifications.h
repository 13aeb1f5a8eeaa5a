#pragma once
// The desktop's own notifications (org.freedesktop.Notifications on the
// session bus), for the notices a balloon of the tray icon shows while the
// program has no icon. One notice at a time, as with balloons: a new one
// takes the place of the last.
#include <QObject>
#include <string>

namespace shell::qt {

class DesktopNotifications {
public:
    enum class Kind { Warning, Info };

    DesktopNotifications();
    DesktopNotifications(const DesktopNotifications&) = delete;
    DesktopNotifications& operator=(const DesktopNotifications&) = delete;

    // Title and text are Windows-1251. Nothing waits for the answer; with
    // no bus or no notification service the notice is lost, as a balloon
    // is without a tray.
    void send(const std::string& title, const std::string& text, Kind kind);

private:
    QObject context_; // ends the answers' handlers with this object
    unsigned lastId_ = 0;
    bool bodyMarkup_ = false;
};

} // namespace shell::qt
