#include "platform/linux/dbus/bus_answers.h"
#include <QDBusConnection>
#include <chrono>

namespace platform::dbus {

std::optional<QDBusMessage> AnswerBox::waitFor(const QString& path, int boundMs)
{
    std::unique_lock lock(mutex_);
    const bool came = arrived_.wait_for(lock, std::chrono::milliseconds(boundMs),
                                        [&] { return messages_.count(path) != 0; });
    if (!came) return std::nullopt;
    QDBusMessage message = messages_[path];
    messages_.erase(path);
    return message;
}

void AnswerBox::forget(const QString& path)
{
    std::lock_guard lock(mutex_);
    messages_.erase(path);
}

bool AnswerBox::handleMessage(const QDBusMessage& message, const QDBusConnection& connection)
{
    take(message);
    connection.send(message.createReply());
    return true;
}

void AnswerBox::take(const QDBusMessage& message)
{
    {
        std::lock_guard lock(mutex_);
        messages_.emplace(message.path(), message);
    }
    arrived_.notify_all();
}

BusAnswers::BusAnswers() : box_(std::make_unique<AnswerBox>())
{
    box_->moveToThread(&thread_);
    thread_.start();
}

BusAnswers::~BusAnswers()
{
    thread_.quit();
    thread_.wait();
}

} // namespace platform::dbus
