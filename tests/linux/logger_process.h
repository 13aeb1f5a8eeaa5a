#pragma once
// A key_logger process for a test: started by posix_spawn, waited for
// until its window is ready, ended by its pid.
#include "tests/linux/child_process.h"
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace tests {

struct LoggerOptions {
    std::string title; // UTF-8
    bool minimized = false;
    unsigned long modalFor = 0; // the window it is a modal dialog of
    bool latin1NameOnly = false;
};

// A key as the window received it.
struct LoggedKey {
    std::string name;        // its keysym's name
    unsigned long timeMs = 0; // the X event's time, the server's clock in ms
};

class LoggerProcess {
public:
    // Throws std::runtime_error when it cannot start or its window is not
    // ready within the bound.
    LoggerProcess(const std::filesystem::path& directory, const LoggerOptions& options);
    ~LoggerProcess();
    LoggerProcess(const LoggerProcess&) = delete;
    LoggerProcess& operator=(const LoggerProcess&) = delete;

    unsigned long window() const { return window_; }
    // The keysym names logged so far, in order.
    std::vector<std::string> keys() const;
    // Waits, with a bound, until at least count keys are logged.
    std::vector<std::string> waitForKeys(std::size_t count) const;
    // The same with the time of each.
    std::vector<LoggedKey> waitForTimedKeys(std::size_t count) const;
    // Ends the process now and reaps it: its window is gone once the
    // server has noticed the closed connection.
    void end();

private:
    std::filesystem::path log_;
    ChildProcess process_;
    unsigned long window_ = 0;
};

// Polls every 10 ms until the condition holds; false when it still does
// not after the bound. A bound, not a measurement: nothing is timed.
template <class Condition>
bool waitUntil(Condition condition, std::chrono::milliseconds bound = std::chrono::seconds(5));

} // namespace tests

#include <thread>

template <class Condition>
bool tests::waitUntil(Condition condition, std::chrono::milliseconds bound)
{
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
