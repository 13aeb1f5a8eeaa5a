#include "platform/linux/gnome/mutter_remote_desktop.h"
#include "platform/linux/dbus/session_bus.h"
#include "platform/linux/dbus/session_bus_bounds.h"
#include <QDBusObjectPath>

namespace platform::gnome {

namespace {

const QString Service = QStringLiteral("org.gnome.Mutter.RemoteDesktop");
const QString SessionInterface = QStringLiteral("org.gnome.Mutter.RemoteDesktop.Session");

class MutterKeyboard final : public RemoteKeyboard {
public:
    MutterKeyboard() : connection_(QStringLiteral("tavrino-mutter-remote-desktop"))
    {
        const QDBusMessage created = connection_.call(
            QDBusMessage::createMethodCall(Service, QStringLiteral("/org/gnome/Mutter/RemoteDesktop"), Service,
                                           QStringLiteral("CreateSession")),
            dbus::SetupBoundMs);
        if (created.arguments().isEmpty()) throw dbus::SessionBusRefusal("CreateSession gave no session");
        sessionPath_ = qvariant_cast<QDBusObjectPath>(created.arguments().first()).path();
        if (sessionPath_.isEmpty()) throw dbus::SessionBusRefusal("CreateSession gave no session");
        connection_.call(sessionCall(QStringLiteral("Start")), dbus::SetupBoundMs);
    }

    ~MutterKeyboard() override
    {
        try {
            connection_.call(sessionCall(QStringLiteral("Stop")), dbus::ClosingBoundMs);
        } catch (const dbus::SessionBusRefusal&) {
            // Ending the connection ends the session all the same.
        }
    }

    void notifyKeycode(std::uint32_t linuxKeyCode, bool pressed) override
    {
        QDBusMessage message = sessionCall(QStringLiteral("NotifyKeyboardKeycode"));
        message << linuxKeyCode << pressed;
        connection_.call(message, dbus::KeyBoundMs);
    }

    void notifyKeysym(std::uint32_t keysym, bool pressed) override
    {
        QDBusMessage message = sessionCall(QStringLiteral("NotifyKeyboardKeysym"));
        message << keysym << pressed;
        connection_.call(message, dbus::KeyBoundMs);
    }

private:
    QDBusMessage sessionCall(const QString& method) const
    {
        return QDBusMessage::createMethodCall(Service, sessionPath_, SessionInterface, method);
    }

    dbus::SessionBusConnection connection_;
    QString sessionPath_;
};

} // namespace

std::unique_ptr<RemoteKeyboard> openMutterKeyboard() { return std::make_unique<MutterKeyboard>(); }

} // namespace platform::gnome
