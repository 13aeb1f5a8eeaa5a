// fake_remote_desktop: plays mutter's remote-desktop interface and the
// desktop portal's on the session bus, each answering as told, and writes
// down every call it is given.
//
//   fake_remote_desktop --log FILE
//                       [--mutter grant|refuse|silent|hang-at-a|end-after-b]
//                       [--portal grant|decline|silent]
//
// A side not named is not on the bus. "refuse" answers CreateSession with
// an AccessDenied error; "silent" never answers (mutter: CreateSession;
// the portal: CreateSession's Response never comes); "decline" is the
// person pressing Cancel in the portal's dialog (Start answers 1);
// "hang-at-a" grants but never answers the press of the A key;
// "end-after-b" ends the session once the B key is released, as the person
// stopping it would (its calls then reach no object), and grants the next.
// Each
// call becomes one line of FILE, flushed at once:
//
//   mutter CreateSession | mutter Start | mutter Stop
//   mutter METHOD on an ended session
//   mutter keycode CODE true|false | mutter keysym SYM true|false
//   portal CreateSession | portal Start | portal Close
//   portal SelectDevices types=N persist_mode=N restore_token=TOKEN|-
//   portal keycode CODE 1|0 | portal keysym SYM 1|0
//
// A granted Start gives the keyboard and the restore token "token-1".
// FILE.ready appears once both names are owned.
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QFile>
#include <cstdio>

namespace {

QFile logFile;

void note(const QString& line)
{
    logFile.write(line.toUtf8() + '\n');
    logFile.flush();
}

QString flag(const QVariant& value) { return value.toBool() ? QStringLiteral("true") : QStringLiteral("false"); }

class FakeMutter final : public QDBusVirtualObject {
public:
    explicit FakeMutter(QString mode) : mode_(std::move(mode)) {}
    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        const QString member = message.member();
        const QVariantList arguments = message.arguments();
        if (member == "CreateSession") {
            note("mutter CreateSession");
            if (mode_ == "silent") return true;
            if (mode_ == "refuse") {
                connection.send(message.createErrorReply("org.freedesktop.DBus.Error.AccessDenied", "refused"));
                return true;
            }
            session_ = QString("/org/gnome/Mutter/RemoteDesktop/Session/fake%1").arg(++sessions_);
            connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(session_))));
            return true;
        }
        if (message.path() != session_) {
            note("mutter " + member + " on an ended session");
            connection.send(message.createErrorReply("org.freedesktop.DBus.Error.UnknownObject", "no such session"));
            return true;
        }
        if (member == "NotifyKeyboardKeycode" || member == "NotifyKeyboardKeysym") {
            note(QString("mutter %1 %2 %3")
                     .arg(member == "NotifyKeyboardKeycode" ? "keycode" : "keysym")
                     .arg(arguments.value(0).toUInt())
                     .arg(flag(arguments.value(1))));
            if (mode_ == "hang-at-a" && member == "NotifyKeyboardKeycode" && arguments.value(0).toUInt() == 30 &&
                arguments.value(1).toBool())
                return true;
            if (mode_ == "end-after-b" && member == "NotifyKeyboardKeycode" && arguments.value(0).toUInt() == 48 &&
                !arguments.value(1).toBool())
                session_.clear();
        } else
            note("mutter " + member);
        connection.send(message.createReply());
        return true;
    }

private:
    QString mode_;
    QString session_;
    int sessions_ = 0;
};

class FakePortal final : public QDBusVirtualObject {
public:
    explicit FakePortal(QString mode) : mode_(std::move(mode)) {}
    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        const QString member = message.member();
        const QVariantList arguments = message.arguments();
        if (member == "NotifyKeyboardKeycode" || member == "NotifyKeyboardKeysym") {
            note(QString("portal %1 %2 %3")
                     .arg(member == "NotifyKeyboardKeycode" ? "keycode" : "keysym")
                     .arg(arguments.value(2).toInt())
                     .arg(arguments.value(3).toUInt()));
            connection.send(message.createReply());
            return true;
        }
        if (member == "Close") {
            note("portal Close");
            connection.send(message.createReply());
            return true;
        }
        const QVariantMap options = qdbus_cast<QVariantMap>(arguments.value(arguments.size() - 1));
        if (member == "SelectDevices") {
            const QString token = options.value("restore_token").toString();
            note(QString("portal SelectDevices types=%1 persist_mode=%2 restore_token=%3")
                     .arg(options.value("types").toUInt())
                     .arg(options.value("persist_mode").toUInt())
                     .arg(token.isEmpty() ? QStringLiteral("-") : token));
        } else {
            note("portal " + member);
        }
        QString sender = message.service().mid(1);
        sender.replace('.', '_');
        const QString request =
            "/org/freedesktop/portal/desktop/request/" + sender + '/' + options.value("handle_token").toString();
        connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
        if (mode_ == "silent") return true;

        uint response = 0;
        QVariantMap results;
        if (member == "CreateSession")
            results.insert("session_handle", "/org/freedesktop/portal/desktop/session/" + sender + "/tavrino");
        if (member == "Start") {
            if (mode_ == "decline") response = 1;
            results.insert("devices", 1u);
            results.insert("restore_token", "token-1");
        }
        QDBusMessage answer = QDBusMessage::createTargetedSignal(message.service(), request,
                                                                 "org.freedesktop.portal.Request", "Response");
        answer << response << results;
        connection.send(answer);
        return true;
    }

private:
    QString mode_;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QString log, mutter, portal;
    const QStringList arguments = application.arguments();
    for (int i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == "--log") log = arguments[i + 1];
        else if (arguments[i] == "--mutter") mutter = arguments[i + 1];
        else if (arguments[i] == "--portal") portal = arguments[i + 1];
    }
    logFile.setFileName(log);
    if (log.isEmpty() || !logFile.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "usage: fake_remote_desktop --log FILE [--mutter MODE] [--portal MODE]\n");
        return 2;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    FakeMutter fakeMutter(mutter);
    FakePortal fakePortal(portal);
    if (!mutter.isEmpty() &&
        (!bus.registerVirtualObject("/org/gnome/Mutter/RemoteDesktop", &fakeMutter, QDBusConnection::SubPath) ||
         !bus.registerService("org.gnome.Mutter.RemoteDesktop")))
        return 1;
    if (!portal.isEmpty() &&
        (!bus.registerVirtualObject("/org/freedesktop/portal/desktop", &fakePortal, QDBusConnection::SubPath) ||
         !bus.registerService("org.freedesktop.portal.Desktop")))
        return 1;
    QFile ready(log + ".ready");
    if (!ready.open(QIODevice::WriteOnly)) return 1;
    ready.close();
    return application.exec();
}
