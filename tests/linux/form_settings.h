#pragma once
// For a settings window built in the test's own process: a temporary
// $XDG_CONFIG_HOME whose Tavrino.prm names one end of a socat pty pair as the
// port, so that the window's start opens it and shows no warning box.
#include "tests/linux/child_process.h"
#include <string>

namespace tests {

class FormSettings {
public:
    // Throws std::runtime_error when the folder or the cable cannot be made.
    FormSettings();
    ~FormSettings();
    FormSettings(const FormSettings&) = delete;
    FormSettings& operator=(const FormSettings&) = delete;

    const std::string& folder() const { return folder_; }
    // The end of the cable that the settings name as the port.
    std::string tavrinoEnd() const { return folder_ + "/tavrino-end"; }
    std::string scannerEnd() const { return folder_ + "/scanner-end"; }

private:
    std::string folder_;
    ChildProcess cable_;
};

} // namespace tests
