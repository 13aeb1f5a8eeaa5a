#pragma once
// platform::Timer on a QTimer of the user-interface thread.
#include "platform/timer.h"
#include <QTimer>

namespace shell::qt {

class QtTimer final : public platform::Timer {
public:
    explicit QtTimer(unsigned intervalMs);

    void setEnabled(bool enabled) override;
    bool enabled() const override { return timer_.isActive(); }
    void setInterval(unsigned intervalMs) override;

private:
    QTimer timer_;
};

} // namespace shell::qt
