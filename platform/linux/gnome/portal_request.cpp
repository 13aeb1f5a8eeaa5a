#include "platform/linux/gnome/portal_request.h"
#include "platform/linux/dbus/session_bus_bounds.h"
#include <QDBusArgument>
#include <QDBusObjectPath>

namespace platform::gnome {

namespace {

const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString RequestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString Response = QStringLiteral("Response");

// The portal names a request object after the caller's unique name (":1.42"
// becomes "1_42") and the token the caller chose.
QString requestPath(const QDBusConnection& bus, const QString& token)
{
    QString sender = bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return PortalPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
}

class Listening {
public:
    Listening(QDBusConnection& bus, dbus::AnswerBox& answers, QString path)
        : bus_(bus), answers_(answers), path_(std::move(path))
    {
        bus_.connect(PortalService, path_, RequestInterface, Response, &answers_, SLOT(take(QDBusMessage)));
    }
    ~Listening()
    {
        bus_.disconnect(PortalService, path_, RequestInterface, Response, &answers_, SLOT(take(QDBusMessage)));
        answers_.forget(path_);
    }
    Listening(const Listening&) = delete;
    Listening& operator=(const Listening&) = delete;

private:
    QDBusConnection& bus_;
    dbus::AnswerBox& answers_;
    QString path_;
};

} // namespace

QVariantMap runPortalRequest(dbus::SessionBusConnection& connection, dbus::AnswerBox& answers, const QString& method,
                             QVariantList arguments, QVariantMap options, int answerBoundMs)
{
    static unsigned requests = 0;
    const QString token = QStringLiteral("tavrino%1").arg(++requests);
    options.insert(QStringLiteral("handle_token"), token);
    QString path = requestPath(connection.bus(), token);
    std::optional<Listening> listening;
    listening.emplace(connection.bus(), answers, path);

    QDBusMessage call = QDBusMessage::createMethodCall(PortalService, PortalPath,
                                                       QStringLiteral("org.freedesktop.portal.RemoteDesktop"), method);
    arguments << options;
    call.setArguments(arguments);
    const QDBusMessage reply = connection.call(call, dbus::SetupBoundMs);
    // Portals older than the request-path rule name another object.
    if (!reply.arguments().isEmpty()) {
        const QString given = qvariant_cast<QDBusObjectPath>(reply.arguments().first()).path();
        if (!given.isEmpty() && given != path) {
            path = given;
            listening.emplace(connection.bus(), answers, path);
        }
    }

    const auto answer = answers.waitFor(path, answerBoundMs);
    if (!answer) throw dbus::SessionBusRefusal(method.toStdString() + ": the portal gave no answer in time");
    const QVariantList values = answer->arguments();
    const uint response = values.value(0).toUInt();
    // 0: granted, 1: declined by the person, 2: ended otherwise.
    if (values.size() < 2 || response != 0)
        throw dbus::SessionBusRefusal(method.toStdString() + ": refused with " + std::to_string(response));
    return qdbus_cast<QVariantMap>(values.value(1));
}

} // namespace platform::gnome
