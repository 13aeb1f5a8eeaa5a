#include "shell/qt/desktop_notifications.h"
#include "shell/qt/text.h"
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>
#include <memory>

namespace shell::qt {

namespace {

const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
const QString Interface = QStringLiteral("org.freedesktop.Notifications");
// As long as a balloon shows.
constexpr int ShownMs = 10000;
constexpr unsigned char NormalUrgency = 1;

// handler(reply) once the answer comes, unless context has gone by then.
template <typename Reply, typename Handler>
void onAnswer(QObject& context, const QDBusMessage& call, Handler handler)
{
    auto watcher = std::make_unique<QDBusPendingCallWatcher>(QDBusConnection::sessionBus().asyncCall(call));
    QObject::connect(watcher.get(), &QDBusPendingCallWatcher::finished, &context,
                     [handler](QDBusPendingCallWatcher* done) {
                         const QDBusPendingReply<Reply> reply = *done;
                         if (!reply.isError()) handler(reply.value());
                         done->deleteLater();
                     });
    // From here the context owns it, until it is answered.
    watcher.release()->setParent(&context);
}

} // namespace

DesktopNotifications::DesktopNotifications()
{
    if (!QDBusConnection::sessionBus().isConnected()) return;
    // A server that reads markup in the text would take a '<' or '&' of a
    // window's title for it.
    onAnswer<QStringList>(context_, QDBusMessage::createMethodCall(Service, Path, Interface,
                                                                   QStringLiteral("GetCapabilities")),
                          [this](const QStringList& capabilities) {
                              bodyMarkup_ = capabilities.contains(QStringLiteral("body-markup"));
                          });
}

void DesktopNotifications::send(const std::string& title, const std::string& text, Kind kind)
{
    if (!QDBusConnection::sessionBus().isConnected()) return;
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("Notify"));
    const QString body = fromCp1251(text);
    QVariantMap hints;
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(NormalUrgency));
    call << QStringLiteral("Tavrino") << lastId_
         << (kind == Kind::Warning ? QStringLiteral("dialog-warning") : QStringLiteral("dialog-information"))
         << fromCp1251(title) << (bodyMarkup_ ? body.toHtmlEscaped() : body) << QStringList() << hints << ShownMs;
    onAnswer<unsigned>(context_, call, [this](unsigned id) { lastId_ = id; });
}

} // namespace shell::qt
