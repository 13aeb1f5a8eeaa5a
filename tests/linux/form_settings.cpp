#include "tests/linux/form_settings.h"
#include "tests/linux/logger_process.h"
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace tests {

FormSettings::FormSettings()
{
    char name[] = "/tmp/tavrino-form.XXXXXX";
    if (mkdtemp(name) == nullptr) throw std::runtime_error("no temporary folder");
    folder_ = name;
    // The settings of this test, never the user's own.
    setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
    std::filesystem::create_directories(folder_ + "/tavrino");
    cable_ = ChildProcess({"/usr/bin/socat", "pty,raw,echo=0,link=" + tavrinoEnd(), "pty,raw,echo=0,link=" + scannerEnd()});
    if (!waitUntil([&] { return std::filesystem::exists(scannerEnd()); }))
        throw std::runtime_error("socat made no pty pair");
    std::ofstream(folder_ + "/tavrino/Tavrino.prm", std::ios::binary)
        << "ComPort=" << tavrinoEnd() << "\r\nBaudRate=9600\r\n";
}

FormSettings::~FormSettings()
{
    cable_.end();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

} // namespace tests
