#include "platform/linux/dbus/logind_lock.h"
#include "platform/linux/dbus/session_bus_bounds.h"
#include <QDBusMessage>
#include <QDBusVariant>

namespace platform::dbus {

namespace {

const QString ConnectionName = QStringLiteral("tavrino-logind");

} // namespace

LogindLock::LogindLock() : bus_(QDBusConnection::connectToBus(QDBusConnection::SystemBus, ConnectionName)) {}

LogindLock::~LogindLock()
{
    bus_ = QDBusConnection(QString());
    QDBusConnection::disconnectFromBus(ConnectionName);
}

bool LogindLock::locked()
{
    if (!bus_.isConnected()) return false;
    // "auto" is the session of the calling process, or the user's display
    // session when it has none of its own.
    QDBusMessage get = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1/session/auto"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QStringLiteral("org.freedesktop.login1.Session") << QStringLiteral("LockedHint");
    const QDBusMessage reply = bus_.call(get, QDBus::Block, LockBoundMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return false;
    return reply.arguments().first().value<QDBusVariant>().variant().toBool();
}

} // namespace platform::dbus
