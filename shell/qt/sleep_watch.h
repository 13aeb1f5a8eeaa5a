#pragma once
// The machine's wake-up from sleep, as logind announces it on the system bus
// (PrepareForSleep with false). A session without a system bus, or a system
// without logind, simply never announces it.
#include <QObject>
#include <functional>

namespace shell::qt {

class SleepWatch final : public QObject {
    Q_OBJECT

public:
    explicit SleepWatch(std::function<void()> resumed);

private slots:
    void prepareForSleep(bool sleeping);

private:
    std::function<void()> resumed_;
};

} // namespace shell::qt
