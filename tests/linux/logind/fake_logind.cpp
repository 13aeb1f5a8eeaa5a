// fake_logind: plays logind's session object on the bus that
// DBUS_SYSTEM_BUS_ADDRESS names, for the one property Tavrino reads.
//
//   fake_logind FOLDER
//
// The session's LockedHint is true while FOLDER/locked exists; while
// FOLDER/silent exists no call is answered at all. FOLDER/ready appears
// once the name is owned.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QFile>
#include <cstdio>

namespace {

class FakeSession final : public QDBusVirtualObject {
public:
    explicit FakeSession(QString folder) : folder_(std::move(folder)) {}
    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (QFile::exists(folder_ + "/silent")) return true;
        const QVariantList arguments = message.arguments();
        if (message.path() != "/org/freedesktop/login1/session/auto" || message.member() != "Get" ||
            arguments.size() != 2 || arguments[0].toString() != "org.freedesktop.login1.Session" ||
            arguments[1].toString() != "LockedHint") {
            connection.send(message.createErrorReply("org.freedesktop.DBus.Error.UnknownProperty", "no such property"));
            return true;
        }
        const bool locked = QFile::exists(folder_ + "/locked");
        connection.send(message.createReply(QVariant::fromValue(QDBusVariant(locked))));
        return true;
    }

private:
    QString folder_;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: fake_logind FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDBusConnection bus = QDBusConnection::systemBus();
    FakeSession session(folder);
    if (!bus.registerVirtualObject("/org/freedesktop/login1/session", &session,
                                   QDBusConnection::SubPath) ||
        !bus.registerService("org.freedesktop.login1")) {
        std::fprintf(stderr, "fake_logind: %s\n", qPrintable(bus.lastError().message()));
        return 1;
    }
    QFile ready(folder + "/ready");
    ready.open(QIODevice::WriteOnly);
    ready.close();
    return application.exec();
}
