#pragma once
// Answers that reach this program over the session bus later than the call
// that asked for them: a portal's Response signal, a KWin script's call
// back. They are taken on a thread of their own, so that waiting for one
// runs none of this program's timers or events: a serial poll run inside
// such a wait would type a later scan before the current one.
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QObject>
#include <QString>
#include <QThread>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace platform::dbus {

// Lives on the answers' thread; every message given to it is kept under
// its object path until it is waited for.
class AnswerBox final : public QDBusVirtualObject {
    Q_OBJECT
public:
    std::optional<QDBusMessage> waitFor(const QString& path, int boundMs);
    void forget(const QString& path);

    // A call to an object registered for this box: answered at once, kept.
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

public slots:
    // A signal connected to this box.
    void take(const QDBusMessage& message);

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::map<QString, QDBusMessage> messages_;
};

class BusAnswers {
public:
    BusAnswers();
    ~BusAnswers();
    BusAnswers(const BusAnswers&) = delete;
    BusAnswers& operator=(const BusAnswers&) = delete;

    AnswerBox& box() { return *box_; }

private:
    QThread thread_;
    std::unique_ptr<AnswerBox> box_;
};

} // namespace platform::dbus
