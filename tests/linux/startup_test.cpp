// The start of the Linux Tavrino in a session without a tray: the tray is
// waited for, with nothing of the settings or the port meanwhile; when none
// comes, the program runs on without its icon, types scans and shows its
// window on a second start, and its icon appears once a tray does.
#include "shell/qt/MainForm.h"
#include "tests/linux/child_process.h"
#include "tests/linux/logger_process.h"
#include "tests/linux/tavrino_run.h"
#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <fstream>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using tests::waitUntil;

// The window's start, in this process.
class NoTray : public ::testing::Test {
protected:
    void SetUp() override
    {
        char name[] = "/tmp/tavrino-start.XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder = name;
        // The settings of this test, never the user's own.
        setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
        std::filesystem::create_directories(folder + "/tavrino");
        cable = tests::ChildProcess({"/usr/bin/socat", "pty,raw,echo=0,link=" + folder + "/tavrino-end",
                                     "pty,raw,echo=0,link=" + folder + "/scanner-end"});
        ASSERT_TRUE(tests::waitUntil([&] { return std::filesystem::exists(folder + "/scanner-end"); }));
        std::ofstream(folder + "/tavrino/Tavrino.prm", std::ios::binary)
            << "ComPort=" << folder << "/tavrino-end\r\nBaudRate=9600\r\n";
    }
    void TearDown() override
    {
        cable.end();
        std::filesystem::remove_all(folder);
    }

    void sendFromScanner(const std::string& bytes) const
    {
        std::ofstream(folder + "/scanner-end", std::ios::binary) << bytes;
    }

    // What waits at Tavrino's end of the cable: an open port would have
    // flushed it, as every open does, and holds it for itself.
    std::string waitingAtTavrinosEnd() const
    {
        const int end = open((folder + "/tavrino-end").c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
        char bytes[64] = {};
        const ssize_t got = end >= 0 ? read(end, bytes, sizeof bytes) : -1;
        if (end >= 0) close(end);
        return got > 0 ? std::string(bytes, static_cast<std::size_t>(got)) : std::string();
    }

    // The window, in this process, holds Tavrino's end of the cable open.
    bool openHere() const
    {
        std::error_code error;
        const std::filesystem::path device = std::filesystem::canonical(folder + "/tavrino-end", error);
        if (error) return false;
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error))
            if (std::filesystem::read_symlink(entry.path(), error) == device) return true;
        return false;
    }

    std::string folder;
    tests::ChildProcess cable;
};

TEST_F(NoTray, NothingOfThePortBeforeTheWaitIsOverAndThenThePortOpensWithoutTheIcon)
{
    sendFromScanner("waiting");
    std::string seenDuringTheWait = "(not looked at)";
    bool constructed = false;
    // Runs inside the wait, which serves the event loop while it polls.
    QTimer::singleShot(100ms, [&] {
        if (!constructed) seenDuringTheWait = waitingAtTavrinosEnd();
    });
    shell::qt::StartupOptions options;
    options.trayRetryBound = 3000ms;
    shell::qt::TfrmTavrino form(options);
    constructed = true;
    EXPECT_EQ(seenDuringTheWait, "waiting") << "the port was opened during the wait";
    EXPECT_TRUE(openHere()) << "the port is open after the wait";
}

// Entry names of the settings file, in Windows-1251.
const std::string DelayEntry = "\xC7\xE0\xE4\xE5\xF0\xE6\xEA\xE0"; // "Задержка"

// The whole program, in a session whose tray is not there.
class WithoutATray : public ::testing::Test {
protected:
    void SetUp() override
    {
        run.plugScanner();
        run.writeSettings({{"ComPort", run.tavrinoEnd()}, {"BaudRate", "9600"}, {DelayEntry, "10"}});
        run.start();
        // The wait for a tray is half a minute.
        ASSERT_TRUE(waitUntil([&] { return run.portOpen(); }, 60s)) << run.standardError();
    }

    tests::TestScreen screen;
    tests::TavrinoRun run;
};

TEST_F(WithoutATray, AScanIsTypedAndASecondStartShowsTheWindow)
{
    tests::LoggerProcess till(run.folder(), {"till"});
    ASSERT_TRUE(waitUntil([&] { return screen.activeWindow() == till.window(); }));
    run.scan("42\r");
    EXPECT_EQ(till.waitForKeys(3), (std::vector<std::string>{"4", "2", "Return"}));
    EXPECT_TRUE(run.app().running());

    tests::ChildProcess second({run.program()});
    EXPECT_EQ(second.waitForExit(15s), std::optional<int>(0));
    tests::WindowId window = 0;
    EXPECT_TRUE(waitUntil(
        [&] { return (window = screen.findByTitle("Tavrino", run.pid())) != 0 && screen.viewable(window); }, 10s));
}

TEST_F(WithoutATray, TheIconAppearsInATrayThatComesLater)
{
    EXPECT_EQ(run.trayIcon(screen), 0u);
    tests::ChildProcess tray({"/usr/bin/trayer", "--edge", "bottom", "--align", "right", "--widthtype", "pixel",
                              "--width", "200", "--height", "32", "--transparent", "false"});
    EXPECT_TRUE(waitUntil([&] { return run.trayIcon(screen) != 0; }, 15s)) << run.standardError();
    tray.end();
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
