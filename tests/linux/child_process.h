#pragma once
// A program the tests start and end themselves, by its pid.
#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tests {

struct ChildOptions {
    std::string stdoutPath; // /dev/null when empty
    std::string stderrPath;
    bool withoutDisplay = false; // DISPLAY unset for the child
    std::string display;         // DISPLAY for the child, when not empty
};

class ChildProcess {
public:
    using Options = ChildOptions;

    ChildProcess() = default;
    explicit ChildProcess(const std::vector<std::string>& argv, const Options& options = {});
    ~ChildProcess();
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    bool running();
    // The exit code once it ended within the bound; none otherwise (or when
    // a signal ended it).
    std::optional<int> waitForExit(std::chrono::milliseconds bound);
    // TERM, then KILL when it does not end within a second.
    void end();

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

// Runs a command to its end; its exit code, or -1.
int runCommand(const std::vector<std::string>& argv);

} // namespace tests
