#pragma once
// Runs a script inside KWin over the session bus (org.kde.KWin /Scripting)
// and takes back what it answers: the script calls back to an object of
// this program's own connection with one text.
#include "platform/linux/dbus/bus_answers.h"
#include "platform/linux/dbus/session_bus.h"
#include <QString>
#include <optional>

namespace platform::kde {

class KwinScriptRunner {
public:
    // Throws SessionBusRefusal when there is no session bus.
    KwinScriptRunner();
    ~KwinScriptRunner();
    KwinScriptRunner(const KwinScriptRunner&) = delete;
    KwinScriptRunner& operator=(const KwinScriptRunner&) = delete;

    // The script's text may call answer(text) once. None when KWin did not
    // take, run or answer it within the bounds.
    std::optional<QString> run(const QString& script);

private:
    // Before the connection, so that the connection ends first.
    dbus::BusAnswers answers_;
    dbus::SessionBusConnection connection_;
    unsigned scripts_ = 0;
};

} // namespace platform::kde
