#include "shell/qt/sleep_watch.h"
#include <QDBusConnection>

namespace shell::qt {

SleepWatch::SleepWatch(std::function<void()> resumed) : resumed_(std::move(resumed))
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) return;
    bus.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
                SLOT(prepareForSleep(bool)));
}

void SleepWatch::prepareForSleep(bool sleeping)
{
    if (!sleeping && resumed_) resumed_();
}

} // namespace shell::qt
