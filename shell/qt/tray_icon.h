#pragma once
// The notification-area icon: tooltip, still icon, animation frames stepped
// by a timer, the menu, and opening the window from the tray.
#include "platform/link_view.h"
#include "shell/common/frame_steps.h"
#include <QElapsedTimer>
#include <QIcon>
#include <QSystemTrayIcon>
#include <QTimer>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

class QMenu;

namespace shell::qt {

class TrayIcon final : public platform::TrayAnimation {
public:
    // tooltip is Windows-1251, cut to 127 bytes as on Windows.
    explicit TrayIcon(const std::string& tooltip);

    // Shows the icon when a tray is there now; false when none is. Nothing
    // waits for one: the port is not to wait for a panel.
    bool add();
    // Shows the icon as soon as a tray is there, however late: at log-on
    // the panel may come after this program.
    void addWhenATrayAppears();
    bool visible() const { return icon_.isVisible(); }

    void setAnimate(bool on) override;
    void setIconIndex(int index) override;
    int iconIndex() const { return steps_.index(); }

    enum class Balloon { Warning, Info };
    // Title and text are Windows-1251. False when there is no icon to show
    // it beside.
    bool showBalloon(const std::string& title, const std::string& text, Balloon kind);

    void setPopupMenu(QMenu* menu) { icon_.setContextMenu(menu); }

    std::function<void()> OnDblClick;

private:
    void showInTray();
    void updateTimer();
    void step();

    QSystemTrayIcon icon_;
    std::vector<QIcon> frames_;
    FrameSteps steps_;
    QTimer timer_;
    QTimer trayWatch_;
    QElapsedTimer watchedFor_;
};

} // namespace shell::qt
