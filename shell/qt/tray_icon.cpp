#include "shell/qt/tray_icon.h"
#include "shell/qt/pictures.h"
#include "shell/qt/text.h"

namespace shell::qt {

namespace {

constexpr std::size_t TooltipBytes = 127;
// A panel that starts with the session comes within half a minute: look
// often till then, less often after.
constexpr int TrayPollMs = 100;
constexpr qint64 EarlyTrayMs = 30000;
constexpr int LateTrayPollMs = 1000;
constexpr int BalloonMs = 10000;

} // namespace

TrayIcon::TrayIcon(const std::string& tooltip)
    : frames_{pictures::animationFrame(0), pictures::animationFrame(1)},
      steps_(static_cast<int>(frames_.size()))
{
    icon_.setIcon(pictures::stillIcon());
    icon_.setToolTip(fromCp1251(tooltip.substr(0, TooltipBytes)));
    timer_.setInterval(static_cast<int>(FrameSteps::IntervalMs));
    QObject::connect(&timer_, &QTimer::timeout, [this] { step(); });
    QObject::connect(&trayWatch_, &QTimer::timeout, [this] {
        if (QSystemTrayIcon::isSystemTrayAvailable())
            showInTray();
        else if (watchedFor_.elapsed() >= EarlyTrayMs)
            trayWatch_.setInterval(LateTrayPollMs);
    });
    // A tray that speaks StatusNotifierItem reports a click as activation;
    // an XEmbed tray reports single and double clicks.
    QObject::connect(&icon_, &QSystemTrayIcon::activated, [this](QSystemTrayIcon::ActivationReason reason) {
        if ((reason == QSystemTrayIcon::DoubleClick || reason == QSystemTrayIcon::Trigger) && OnDblClick)
            OnDblClick();
    });
}

bool TrayIcon::add()
{
    if (!QSystemTrayIcon::isSystemTrayAvailable()) return false;
    showInTray();
    return true;
}

void TrayIcon::addWhenATrayAppears()
{
    if (visible()) return;
    watchedFor_.start();
    trayWatch_.start(TrayPollMs);
}

void TrayIcon::showInTray()
{
    trayWatch_.stop();
    icon_.show();
    updateTimer();
}

void TrayIcon::setAnimate(bool on)
{
    steps_.setAnimate(on);
    updateTimer();
}

void TrayIcon::setIconIndex(int index)
{
    if (const auto frame = steps_.select(index)) icon_.setIcon(frames_[static_cast<std::size_t>(*frame)]);
}

bool TrayIcon::showBalloon(const std::string& title, const std::string& text, Balloon kind)
{
    if (!visible()) return false;
    icon_.showMessage(fromCp1251(title), fromCp1251(text),
                      kind == Balloon::Warning ? QSystemTrayIcon::Warning : QSystemTrayIcon::Information,
                      BalloonMs);
    return true;
}

void TrayIcon::updateTimer()
{
    if (!steps_.timerRuns(visible()))
        timer_.stop();
    else if (!timer_.isActive())
        timer_.start();
}

void TrayIcon::step() { icon_.setIcon(frames_[static_cast<std::size_t>(steps_.step())]); }

} // namespace shell::qt
