#include "shell/qt/qt_timer.h"

namespace shell::qt {

QtTimer::QtTimer(unsigned intervalMs)
{
    // A coarse timer may fire 5% late; the pauses between keys do not
    // depend on it, but the 50 ms poll should not drift.
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(static_cast<int>(intervalMs));
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        if (OnTimer) OnTimer();
    });
}

void QtTimer::setEnabled(bool enabled)
{
    // Enabling again restarts the countdown, as a click on "Тест" relies on.
    if (enabled)
        timer_.start();
    else
        timer_.stop();
}

void QtTimer::setInterval(unsigned intervalMs)
{
    const bool wasActive = timer_.isActive();
    timer_.setInterval(static_cast<int>(intervalMs));
    if (wasActive) timer_.start();
}

} // namespace shell::qt
