#pragma once
// One request to the desktop portal: the call returns a request object at
// once, and the answer comes later as that object's Response signal. The
// signal is listened for before the call, so that a quick answer is not
// missed.
#include "platform/linux/dbus/bus_answers.h"
#include "platform/linux/dbus/session_bus.h"
#include <QVariantList>
#include <QVariantMap>

namespace platform::gnome {

// Calls the RemoteDesktop portal's method with the arguments and then the
// options (a handle_token added), and waits for the answer at most
// answerBoundMs. Gives the answer's results; throws SessionBusRefusal when
// the portal refuses, the person declines, or no answer comes.
QVariantMap runPortalRequest(dbus::SessionBusConnection& connection, dbus::AnswerBox& answers, const QString& method,
                             QVariantList arguments, QVariantMap options, int answerBoundMs);

} // namespace platform::gnome
