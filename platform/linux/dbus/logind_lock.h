#pragma once
// The screen lock of this program's login session, as logind tells it on
// the system bus: the session's LockedHint, which the desktop's locker sets
// while it holds the screen. Without a system bus or logind it is never
// locked.
#include "platform/linux/screen_lock.h"
#include <QDBusConnection>

namespace platform::dbus {

class LogindLock final : public session::ScreenLock {
public:
    LogindLock();
    ~LogindLock() override;
    LogindLock(const LogindLock&) = delete;
    LogindLock& operator=(const LogindLock&) = delete;

    bool locked() override;

private:
    QDBusConnection bus_;
};

} // namespace platform::dbus
