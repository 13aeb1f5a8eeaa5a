#include "tests/linux/logger_process.h"
#include <fstream>
#include <stdexcept>

namespace tests {

namespace {

std::vector<std::string> argumentsFor(const std::filesystem::path& log, const LoggerOptions& options)
{
    std::vector<std::string> arguments{KEY_LOGGER_PATH, "--log", log.string(), "--title", options.title};
    if (options.minimized) arguments.push_back("--minimized");
    if (options.modalFor != 0)
        arguments.insert(arguments.end(), {"--modal-for", std::to_string(options.modalFor)});
    if (options.latin1NameOnly) arguments.push_back("--latin1-name-only");
    return arguments;
}

unsigned long readyWindow(const std::filesystem::path& readyFile)
{
    std::ifstream file(readyFile);
    unsigned long window = 0;
    file >> window;
    return window;
}

} // namespace

LoggerProcess::LoggerProcess(const std::filesystem::path& directory, const LoggerOptions& options)
{
    static int count = 0;
    log_ = directory / ("keys-" + std::to_string(++count) + ".log");
    process_ = ChildProcess(argumentsFor(log_, options));
    if (process_.pid() < 0) throw std::runtime_error("cannot start " KEY_LOGGER_PATH);
    const std::filesystem::path readyFile = log_.string() + ".ready";
    if (!waitUntil([&] { return std::filesystem::exists(readyFile); })) {
        end();
        throw std::runtime_error("key_logger \"" + options.title + "\" did not get ready");
    }
    window_ = readyWindow(readyFile);
}

LoggerProcess::~LoggerProcess() { end(); }

void LoggerProcess::end() { process_.end(); }

namespace {

std::vector<LoggedKey> read(const std::filesystem::path& path)
{
    std::vector<LoggedKey> logged;
    std::ifstream log(path);
    for (LoggedKey key; log >> key.name >> key.timeMs;) logged.push_back(key);
    return logged;
}

std::vector<std::string> namesOf(const std::vector<LoggedKey>& logged)
{
    std::vector<std::string> names;
    for (const LoggedKey& key : logged) names.push_back(key.name);
    return names;
}

} // namespace

std::vector<std::string> LoggerProcess::keys() const { return namesOf(read(log_)); }

std::vector<std::string> LoggerProcess::waitForKeys(std::size_t count) const
{
    return namesOf(waitForTimedKeys(count));
}

std::vector<LoggedKey> LoggerProcess::waitForTimedKeys(std::size_t count) const
{
    std::vector<LoggedKey> logged;
    waitUntil([&] { return (logged = read(log_)).size() >= count; });
    return logged;
}

} // namespace tests
