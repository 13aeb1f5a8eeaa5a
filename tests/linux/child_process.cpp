#include "tests/linux/child_process.h"
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace tests {

namespace {

// This process's environment, less the variable named (none when null).
std::vector<std::string> environmentWithout(const char* name)
{
    std::vector<std::string> variables;
    const std::string prefix = name != nullptr ? std::string(name) + "=" : std::string();
    for (char** entry = environ; *entry != nullptr; ++entry)
        if (prefix.empty() || std::string(*entry).rfind(prefix, 0) != 0) variables.emplace_back(*entry);
    return variables;
}

std::vector<char*> pointers(std::vector<std::string>& strings)
{
    std::vector<char*> result;
    for (std::string& s : strings) result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}

} // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const Options& options)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string out = options.stdoutPath.empty() ? "/dev/null" : options.stdoutPath;
    const std::string err = options.stderrPath.empty() ? "/dev/null" : options.stderrPath;
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> args = argv;
    const bool displayReplaced = options.withoutDisplay || !options.display.empty();
    std::vector<std::string> variables = environmentWithout(displayReplaced ? "DISPLAY" : nullptr);
    if (!options.display.empty()) variables.push_back("DISPLAY=" + options.display);
    const std::vector<char*> argPointers = pointers(args);
    const std::vector<char*> envPointers = pointers(variables);
    if (posix_spawn(&pid_, argPointers[0], &actions, nullptr, argPointers.data(), envPointers.data()) != 0)
        pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
}

ChildProcess::~ChildProcess() { end(); }

ChildProcess::ChildProcess(ChildProcess&& other) noexcept : pid_(other.pid_), status_(other.status_)
{
    other.pid_ = -1;
}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept
{
    if (this != &other) {
        end();
        pid_ = other.pid_;
        status_ = other.status_;
        other.pid_ = -1;
    }
    return *this;
}

bool ChildProcess::running()
{
    if (pid_ < 0 || status_) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
        status_ = status;
        return false;
    }
    return true;
}

std::optional<int> ChildProcess::waitForExit(std::chrono::milliseconds bound)
{
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (running()) {
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!status_ || !WIFEXITED(*status_)) return std::nullopt;
    return WEXITSTATUS(*status_);
}

void ChildProcess::end()
{
    if (!running()) return;
    kill(pid_, SIGTERM);
    if (!waitForExit(std::chrono::seconds(1)) && running()) {
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        status_ = status;
    }
}

int runCommand(const std::vector<std::string>& argv)
{
    ChildProcess child(argv);
    return child.waitForExit(std::chrono::seconds(30)).value_or(-1);
}

} // namespace tests
