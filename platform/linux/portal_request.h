#pragma once
// One request to the desktop portal: the call returns a request object at
// once, and the answer comes later as that object's Response signal. The
// signal is listened for before the call, so that a quick answer is not
// missed.
#include "platform/linux/session_bus.h"
#include <QEventLoop>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

namespace platform::session {

class PortalRequest final : public QObject {
    Q_OBJECT
public:
    // Calls the RemoteDesktop portal's method with the arguments and then
    // the options (a handle_token added), and waits for the answer at most
    // answerBoundMs. Gives the answer's results; throws SessionBusRefusal
    // when the portal refuses, the person declines, or no answer comes.
    static QVariantMap run(SessionBusConnection& connection, const QString& method, QVariantList arguments,
                           QVariantMap options, int answerBoundMs);

private slots:
    void answered(uint response, const QVariantMap& results);

private:
    PortalRequest() = default;

    QEventLoop* loop_ = nullptr;
    std::optional<uint> response_;
    QVariantMap results_;
};

} // namespace platform::session
