#include "shell/qt/tray_icon.h"
#include "shell/qt/pictures.h"
#include "shell/qt/text.h"
#include <QEventLoop>

namespace shell::qt {

namespace {

constexpr std::size_t TooltipBytes = 127;
constexpr int TrayPollMs = 100;
// Once the start-up wait is over a tray can take its time: look less often.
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
    trayWatch_.setInterval(LateTrayPollMs);
    QObject::connect(&trayWatch_, &QTimer::timeout, [this] {
        if (QSystemTrayIcon::isSystemTrayAvailable()) showInTray();
    });
    // A tray that speaks StatusNotifierItem reports a click as activation;
    // an XEmbed tray reports single and double clicks.
    QObject::connect(&icon_, &QSystemTrayIcon::activated, [this](QSystemTrayIcon::ActivationReason reason) {
        if ((reason == QSystemTrayIcon::DoubleClick || reason == QSystemTrayIcon::Trigger) && OnDblClick)
            OnDblClick();
    });
}

bool TrayIcon::add(std::chrono::milliseconds retryBound)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + retryBound;
    // The tray announces itself to the event loop, which runs meanwhile.
    while (!QSystemTrayIcon::isSystemTrayAvailable()) {
        if (Clock::now() >= deadline) return false;
        QEventLoop wait;
        QTimer::singleShot(TrayPollMs, &wait, &QEventLoop::quit);
        wait.exec();
    }
    showInTray();
    return true;
}

void TrayIcon::addWhenATrayAppears()
{
    if (!visible()) trayWatch_.start();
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

void TrayIcon::showBalloon(const std::string& title, const std::string& text, Balloon kind)
{
    if (!visible()) return;
    icon_.showMessage(fromCp1251(title), fromCp1251(text),
                      kind == Balloon::Warning ? QSystemTrayIcon::Warning : QSystemTrayIcon::Information,
                      BalloonMs);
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
