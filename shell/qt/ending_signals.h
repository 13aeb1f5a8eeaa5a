#pragma once
// The signals by which a session ends its programs (SIGTERM at log-out,
// SIGHUP when its terminal goes, SIGINT from Ctrl+C) end Tavrino the way its
// menu's exit does, so that the port is let go of, not left exclusive. A
// signal handler may do next to nothing: it writes the signal's number into
// a pipe, and the event loop reads it there and ends the program.
#include "platform/linux/posix/unique_fd.h"
#include <QSocketNotifier>
#include <array>
#include <csignal>
#include <functional>
#include <memory>

namespace shell::qt {

class EndingSignals {
public:
    // onEnd runs in the event loop, once per signal received.
    explicit EndingSignals(std::function<void()> onEnd);
    // Puts back the handlers there were before.
    ~EndingSignals();
    EndingSignals(const EndingSignals&) = delete;
    EndingSignals& operator=(const EndingSignals&) = delete;

    static constexpr std::array<int, 3> Handled{SIGTERM, SIGINT, SIGHUP};

private:
    void drain();

    platform::posix::UniqueFd readEnd_;
    platform::posix::UniqueFd writeEnd_;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::function<void()> onEnd_;
    std::array<struct sigaction, Handled.size()> former_{};
};

} // namespace shell::qt
