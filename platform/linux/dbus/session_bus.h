#pragma once
// A connection of this program's own to the session bus, and calls on it
// that wait for their answer only so long: a desktop that answers slowly or
// not at all never holds the till up.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <stdexcept>
#include <string>

namespace platform::dbus {

// The desktop did not answer a call, or answered it with an error.
class SessionBusRefusal : public std::runtime_error {
public:
    explicit SessionBusRefusal(const std::string& what, bool objectGone = false)
        : std::runtime_error(what), objectGone_(objectGone)
    {
    }
    // The call reached no such object: the desktop has ended the session
    // (the person stopped it, or the compositor started anew), and a new
    // one may be made.
    bool objectGone() const { return objectGone_; }

private:
    bool objectGone_;
};

class SessionBusConnection {
public:
    // Throws SessionBusRefusal when there is no session bus.
    explicit SessionBusConnection(const QString& name);
    ~SessionBusConnection();
    SessionBusConnection(const SessionBusConnection&) = delete;
    SessionBusConnection& operator=(const SessionBusConnection&) = delete;

    QDBusConnection& bus() { return bus_; }

    // Sends the call and waits at most boundMs for its reply. Throws
    // SessionBusRefusal on an error reply or when the bound passes.
    QDBusMessage call(const QDBusMessage& message, int boundMs);

private:
    QDBusConnection bus_;
};

} // namespace platform::dbus
