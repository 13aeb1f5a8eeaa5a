#include "platform/linux/gnome/portal_remote_desktop.h"
#include "platform/linux/dbus/session_bus_bounds.h"
#include "platform/linux/gnome/portal_request.h"
#include <QDBusObjectPath>
#include <cstdlib>
#include <fstream>
#include <system_error>

namespace platform::gnome {

namespace {

constexpr uint KeyboardDevice = 1;
// Kept until the person revokes it, so that later runs need not ask.
constexpr uint PersistUntilRevoked = 2;

std::string readToken(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::string token;
    std::getline(in, token);
    return token;
}

// A token that cannot be kept only means that the next start asks again.
void keepToken(const std::filesystem::path& file, const std::string& token)
{
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    std::ofstream out(file, std::ios::trunc);
    out << token << '\n';
}

QString sessionHandleOf(const QVariantMap& results)
{
    const QVariant handle = results.value(QStringLiteral("session_handle"));
    if (handle.canConvert<QDBusObjectPath>()) return qvariant_cast<QDBusObjectPath>(handle).path();
    return handle.toString();
}

class PortalKeyboard final : public RemoteKeyboard {
public:
    explicit PortalKeyboard(const std::filesystem::path& tokenFile)
        : connection_(QStringLiteral("tavrino-portal-remote-desktop"))
    {
        session_ = sessionHandleOf(runPortalRequest(
            connection_, answers_.box(), QStringLiteral("CreateSession"), {},
            {{QStringLiteral("session_handle_token"), QStringLiteral("tavrino")}}, dbus::SetupBoundMs));
        if (session_.isEmpty()) throw dbus::SessionBusRefusal("CreateSession gave no session");

        QVariantMap devices{{QStringLiteral("types"), KeyboardDevice},
                            {QStringLiteral("persist_mode"), PersistUntilRevoked}};
        if (const std::string token = readToken(tokenFile); !token.empty())
            devices.insert(QStringLiteral("restore_token"), QString::fromStdString(token));
        runPortalRequest(connection_, answers_.box(), QStringLiteral("SelectDevices"), {QVariant::fromValue(sessionPath())},
                           devices, dbus::SetupBoundMs);

        const QVariantMap started = runPortalRequest(connection_, answers_.box(), QStringLiteral("Start"),
                                                       {QVariant::fromValue(sessionPath()), QString()}, {},
                                                       dbus::PersonBoundMs);
        if ((started.value(QStringLiteral("devices")).toUInt() & KeyboardDevice) == 0)
            throw dbus::SessionBusRefusal("Start gave no keyboard");
        if (const QString token = started.value(QStringLiteral("restore_token")).toString(); !token.isEmpty())
            keepToken(tokenFile, token.toStdString());
    }

    ~PortalKeyboard() override
    {
        try {
            connection_.call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.portal.Desktop"),
                                                            session_, QStringLiteral("org.freedesktop.portal.Session"),
                                                            QStringLiteral("Close")),
                             dbus::ClosingBoundMs);
        } catch (const dbus::SessionBusRefusal&) {
            // Ending the connection closes the session all the same.
        }
    }

    void notifyKeycode(std::uint32_t linuxKeyCode, bool pressed) override
    {
        notify(QStringLiteral("NotifyKeyboardKeycode"), linuxKeyCode, pressed);
    }

    void notifyKeysym(std::uint32_t keysym, bool pressed) override
    {
        notify(QStringLiteral("NotifyKeyboardKeysym"), keysym, pressed);
    }

private:
    QDBusObjectPath sessionPath() const { return QDBusObjectPath(session_); }

    void notify(const QString& method, std::uint32_t key, bool pressed)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
            QStringLiteral("org.freedesktop.portal.RemoteDesktop"), method);
        message << QVariant::fromValue(sessionPath()) << QVariantMap() << static_cast<int>(key)
                << static_cast<uint>(pressed ? 1 : 0);
        connection_.call(message, dbus::KeyBoundMs);
    }

    // Before the connection, so that the connection ends first.
    dbus::BusAnswers answers_;
    dbus::SessionBusConnection connection_;
    QString session_;
};

} // namespace

std::filesystem::path portalTokenFile()
{
    const char* state = std::getenv("XDG_STATE_HOME");
    std::filesystem::path base;
    if (state && *state) base = state;
    else if (const char* home = std::getenv("HOME"); home && *home) base = std::filesystem::path(home) / ".local/state";
    else base = ".";
    return base / "tavrino" / "remote-desktop-token";
}

std::unique_ptr<RemoteKeyboard> openPortalKeyboard(const std::filesystem::path& tokenFile)
{
    return std::make_unique<PortalKeyboard>(tokenFile);
}

} // namespace platform::gnome
