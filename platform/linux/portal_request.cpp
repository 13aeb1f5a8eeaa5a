#include "platform/linux/portal_request.h"
#include "platform/linux/remote_desktop_bounds.h"
#include <QDBusObjectPath>
#include <QEventLoop>
#include <QTimer>

namespace platform::session {

namespace {

const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString RequestInterface = QStringLiteral("org.freedesktop.portal.Request");

// The portal names a request object after the caller's unique name (":1.42"
// becomes "1_42") and the token the caller chose.
QString requestPath(const QDBusConnection& bus, const QString& token)
{
    QString sender = bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return PortalPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
}

} // namespace

QVariantMap PortalRequest::run(SessionBusConnection& connection, const QString& method, QVariantList arguments,
                               QVariantMap options, int answerBoundMs)
{
    static unsigned requests = 0;
    const QString token = QStringLiteral("tavrino%1").arg(++requests);
    options.insert(QStringLiteral("handle_token"), token);

    PortalRequest request;
    QEventLoop loop;
    const auto listen = [&](const QString& path) {
        connection.bus().connect(PortalService, path, RequestInterface, QStringLiteral("Response"), &request,
                                 SLOT(answered(uint, QVariantMap)));
    };
    const QString expected = requestPath(connection.bus(), token);
    listen(expected);

    QDBusMessage call = QDBusMessage::createMethodCall(PortalService, PortalPath,
                                                       QStringLiteral("org.freedesktop.portal.RemoteDesktop"), method);
    arguments << options;
    call.setArguments(arguments);
    const QDBusMessage reply = connection.call(call, SetupBoundMs);
    // Portals older than the request-path rule name another object.
    if (!reply.arguments().isEmpty()) {
        const QString given = qvariant_cast<QDBusObjectPath>(reply.arguments().first()).path();
        if (!given.isEmpty() && given != expected) listen(given);
    }

    QTimer bound;
    bound.setSingleShot(true);
    connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
    request.loop_ = &loop;
    if (!request.response_) {
        bound.start(answerBoundMs);
        // The person's clicks on the portal's own dialog reach it; this
        // program's own windows wait.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    request.loop_ = nullptr;
    if (!request.response_)
        throw SessionBusRefusal(method.toStdString() + ": the portal gave no answer in time");
    // 0: granted, 1: declined by the person, 2: ended otherwise.
    if (*request.response_ != 0)
        throw SessionBusRefusal(method.toStdString() + ": refused with " + std::to_string(*request.response_));
    return request.results_;
}

void PortalRequest::answered(uint response, const QVariantMap& results)
{
    if (response_) return;
    response_ = response;
    results_ = results;
    if (loop_) loop_->quit();
}

} // namespace platform::session
