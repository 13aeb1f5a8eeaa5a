#pragma once
// The Linux Tavrino as a person runs it: a copy in a folder of its own with
// its settings file beside it, and a scanner on a pty cable.
#include "tests/linux/child_process.h"
#include "tests/linux/test_screen.h"
#include <string>
#include <utility>
#include <vector>

namespace tests {

// The settings file's entries, names and values in Windows-1251.
using SettingsEntries = std::vector<std::pair<std::string, std::string>>;

class TavrinoRun {
public:
    TavrinoRun();
    ~TavrinoRun();
    TavrinoRun(const TavrinoRun&) = delete;
    TavrinoRun& operator=(const TavrinoRun&) = delete;

    const std::string& folder() const { return folder_; }
    std::string program() const { return folder_ + "/app/tavrino"; }
    // The end of the cable that Tavrino opens.
    std::string tavrinoEnd() const { return folder_ + "/tavrino-end"; }

    // A socat pty pair; plugging in again after an unplug gives the same paths.
    void plugScanner();
    void unplugScanner();
    void scan(const std::string& bytes);

    void writeSettings(const SettingsEntries& entries);
    void start();
    pid_t pid() const { return app_.pid(); }
    ChildProcess& app() { return app_; }
    std::string standardError() const;

    // The program holds the cable's end open: it is connected.
    bool portOpen() const;
    // The program's icon in the tray; 0 while it has none.
    WindowId trayIcon(const TestScreen& screen) const;

private:
    std::string folder_;
    ChildProcess cable_;
    ChildProcess app_;
};

} // namespace tests
