#include "platform/linux/dbus/session_bus.h"

namespace platform::dbus {

SessionBusConnection::SessionBusConnection(const QString& name)
    : bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, name))
{
    if (!bus_.isConnected()) {
        const std::string why = bus_.lastError().message().toStdString();
        QDBusConnection::disconnectFromBus(name);
        throw SessionBusRefusal("no session bus: " + why);
    }
}

SessionBusConnection::~SessionBusConnection()
{
    // What the desktop keeps for this connection (a remote-desktop session)
    // ends with it.
    const QString name = bus_.name();
    bus_ = QDBusConnection(QString());
    QDBusConnection::disconnectFromBus(name);
}

QDBusMessage SessionBusConnection::call(const QDBusMessage& message, int boundMs)
{
    const QDBusMessage reply = bus_.call(message, QDBus::Block, boundMs);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        const QString error = reply.errorName();
        const bool objectGone = error == QLatin1String("org.freedesktop.DBus.Error.UnknownObject") ||
                                error == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod");
        throw SessionBusRefusal(message.interface().toStdString() + "." + message.member().toStdString() +
                                    ": " + error.toStdString() + ": " + reply.errorMessage().toStdString(),
                                objectGone);
    }
    return reply;
}

} // namespace platform::dbus
