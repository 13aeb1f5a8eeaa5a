#include "tests/linux/tavrino_run.h"
#include "tests/linux/logger_process.h"
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace tests {

namespace {

bool exists(const std::string& path)
{
    struct stat status {};
    return stat(path.c_str(), &status) == 0;
}

} // namespace

TavrinoRun::TavrinoRun()
{
    char name[] = "/tmp/tavrino-app.XXXXXX";
    if (mkdtemp(name) == nullptr) throw std::runtime_error("no temporary folder");
    folder_ = name;
    mkdir((folder_ + "/app").c_str(), 0755);
    // A copy, not a link: the program looks for its settings beside itself.
    if (runCommand({"/bin/cp", TAVRINO_BINARY, program()}) != 0) throw std::runtime_error("cannot copy the program");
}

TavrinoRun::~TavrinoRun()
{
    app_.end();
    cable_.end();
    runCommand({"/bin/rm", "-rf", folder_});
}

void TavrinoRun::plugScanner()
{
    cable_ = ChildProcess({"/usr/bin/socat", "pty,raw,echo=0,link=" + tavrinoEnd(),
                           "pty,raw,echo=0,link=" + folder_ + "/scanner-end"});
    if (!waitUntil([&] { return exists(tavrinoEnd()) && exists(folder_ + "/scanner-end"); }))
        throw std::runtime_error("socat made no pty pair");
}

void TavrinoRun::unplugScanner()
{
    cable_.end();
    waitUntil([&] { return !exists(tavrinoEnd()); });
}

void TavrinoRun::scan(const std::string& bytes)
{
    const int scanner = open((folder_ + "/scanner-end").c_str(), O_WRONLY | O_NOCTTY);
    if (scanner < 0) throw std::runtime_error("the scanner's end does not open");
    const bool written = write(scanner, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    close(scanner);
    if (!written) throw std::runtime_error("the scan was not written");
}

void TavrinoRun::writeSettings(const SettingsEntries& entries)
{
    std::ofstream file(folder_ + "/app/Tavrino.prm", std::ios::binary);
    for (const auto& [name, value] : entries) file << name << '=' << value << "\r\n";
}

void TavrinoRun::start()
{
    ChildProcess::Options options;
    options.stderrPath = folder_ + "/stderr.txt";
    app_ = ChildProcess({program()}, options);
}

std::string TavrinoRun::standardError() const
{
    std::ifstream file(folder_ + "/stderr.txt", std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

bool TavrinoRun::portOpen() const
{
    std::error_code error;
    const std::filesystem::path device = std::filesystem::canonical(tavrinoEnd(), error);
    if (error) return false;
    const std::filesystem::path descriptors = "/proc/" + std::to_string(app_.pid()) + "/fd";
    for (const auto& entry : std::filesystem::directory_iterator(descriptors, error))
        if (std::filesystem::read_symlink(entry.path(), error) == device) return true;
    return false;
}

WindowId TavrinoRun::trayIcon(const TestScreen& screen) const
{
    for (const WindowId icon : screen.trayIcons())
        if (screen.pidOf(icon) == app_.pid()) return icon;
    return 0;
}

} // namespace tests
