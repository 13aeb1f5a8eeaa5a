// A notification service of the tests' own: owns org.freedesktop.Notifications
// on the session bus and writes each notice it is sent to a log, one line
// each: application, title and text, split by '|', in UTF-8. A file beside
// the log, LOG.ready, says when the name is held.
//   notification_listener LOG
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QFile>
#include <QStringList>
#include <cstdio>

namespace {

class Listener final : public QDBusVirtualObject {
public:
    explicit Listener(const QString& logPath) : log_(logPath) {}

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        const QString member = message.member();
        if (member == QLatin1String("Notify") && message.arguments().size() == 8) {
            const QList<QVariant> arguments = message.arguments();
            QFile file(log_);
            if (file.open(QIODevice::Append)) {
                file.write((arguments[0].toString() + u'|' + arguments[3].toString() + u'|' +
                            arguments[4].toString() + u'\n')
                               .toUtf8());
            }
            connection.send(message.createReply(QVariant::fromValue(++count_)));
            return true;
        }
        if (member == QLatin1String("GetCapabilities")) {
            connection.send(message.createReply(QStringList{QStringLiteral("body")}));
            return true;
        }
        if (member == QLatin1String("GetServerInformation")) {
            connection.send(message.createReply(QList<QVariant>{QStringLiteral("listener"), QStringLiteral("tests"),
                                                                 QStringLiteral("1"), QStringLiteral("1.2")}));
            return true;
        }
        return false;
    }

private:
    QString log_;
    unsigned count_ = 0;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::fputs("usage: notification_listener LOG\n", stderr);
        return 2;
    }
    const QString log = QString::fromLocal8Bit(argv[1]);
    Listener listener(log);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerVirtualObject(QStringLiteral("/org/freedesktop/Notifications"), &listener) ||
        !bus.registerService(QStringLiteral("org.freedesktop.Notifications"))) {
        std::fputs("notification_listener: the name is not ours\n", stderr);
        return 1;
    }
    QFile ready(log + QStringLiteral(".ready"));
    if (!ready.open(QIODevice::WriteOnly)) return 1;
    ready.close();
    return QCoreApplication::exec();
}
