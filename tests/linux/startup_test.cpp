// The start of the Linux window in a session without a tray: the tray is
// waited for, and when none comes the start fails with the system's text
// before any settings are read or the port is opened.
#include "shell/qt/MainForm.h"
#include "tests/linux/form_settings.h"
#include <QApplication>
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <fstream>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

class NoTray : public ::testing::Test {
protected:
    void sendFromScanner(const std::string& bytes) const
    {
        std::ofstream(settings.scannerEnd(), std::ios::binary) << bytes;
    }

    // What waits at Tavrino's end of the cable: an open port would have
    // flushed it, as every open does.
    std::string waitingAtTavrinosEnd() const
    {
        const int end = open(settings.tavrinoEnd().c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
        char bytes[64] = {};
        const ssize_t got = end >= 0 ? read(end, bytes, sizeof bytes) : -1;
        if (end >= 0) close(end);
        return got > 0 ? std::string(bytes, static_cast<std::size_t>(got)) : std::string();
    }

    tests::FormSettings settings;
};

TEST_F(NoTray, TheStartFailsWithTheSystemsTextBeforeThePortIsOpened)
{
    sendFromScanner("waiting");
    shell::qt::StartupOptions options;
    options.trayRetryBound = 300ms;
    try {
        shell::qt::TfrmTavrino form(options);
        FAIL() << "started without a tray";
    } catch (const shell::qt::TrayIconError& error) {
        EXPECT_STREQ(error.what(), "Cannot create shell notification icon");
    }
    EXPECT_EQ(waitingAtTavrinosEnd(), "waiting") << "the port was opened";
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
