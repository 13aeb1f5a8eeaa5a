// The start of the Linux Tavrino in a session without a tray: nothing waits
// for one, so the port opens at once and the first scan is typed; the
// program runs on without its icon, shows its window on a second start,
// tells its notices as the desktop's notifications, and its icon appears
// once a tray does.
#include "shell/qt/MainForm.h"
#include "tests/linux/child_process.h"
#include "tests/linux/logger_process.h"
#include "tests/linux/tavrino_run.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <vector>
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

TEST_F(NoTray, ThePortIsOpenOnceTheWindowIsBuilt)
{
    QElapsedTimer built;
    built.start();
    shell::qt::TfrmTavrino form;
    // A wait for a tray would have taken half a minute.
    EXPECT_LT(built.elapsed(), 10000) << "the start waited";
    EXPECT_TRUE(openHere()) << "the port is not open";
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
        // Nothing waits for a tray: the port opens within moments.
        ASSERT_TRUE(waitUntil([&] { return run.portOpen(); }, 10s)) << run.standardError();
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

std::vector<std::string> linesOf(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
}

// A screen locker's grab refuses the scan; the balloon that would say so
// has no icon to show beside, so the desktop's notification service is
// told instead: application, title and text, in UTF-8.
TEST_F(WithoutATray, ARefusedScanIsToldAsADesktopNotification)
{
    const std::string notices = run.folder() + "/notices.log";
    tests::ChildProcess listener({NOTIFICATION_LISTENER_PATH, notices});
    ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(notices + ".ready"); }, 10s))
        << "no notification service";
    const std::string grabbed = run.folder() + "/grabber.log";
    tests::ChildProcess grabber({KEYBOARD_GRABBER_PATH, grabbed});
    ASSERT_TRUE(waitUntil([&] { return !linesOf(grabbed).empty(); }, 10s)) << "the grab was refused";

    run.scan("PIN1\r");
    const std::vector<std::string> expected{
        "Tavrino|Tavrino|\xD0\xA1\xD0\xBA\xD0\xB0\xD0\xBD\xD0\xB8\xD1\x80\xD0\xBE\xD0\xB2\xD0\xB0\xD0\xBD"
        "\xD0\xBD\xD1\x8B\xD0\xB9 \xD1\x82\xD0\xB5\xD0\xBA\xD1\x81\xD1\x82 \xD0\xBD\xD0\xB5 "
        "\xD0\xBF\xD0\xB5\xD1\x80\xD0\xB5\xD0\xB4\xD0\xB0\xD0\xBD: \xD1\x81\xD0\xB8\xD1\x81\xD1\x82"
        "\xD0\xB5\xD0\xBC\xD0\xB0 \xD1\x81\xD0\xB5\xD0\xB9\xD1\x87\xD0\xB0\xD1\x81 \xD0\xBD\xD0\xB5 "
        "\xD0\xBF\xD1\x80\xD0\xB8\xD0\xBD\xD0\xB8\xD0\xBC\xD0\xB0\xD0\xB5\xD1\x82 \xD0\xB2\xD0\xB2"
        "\xD0\xBE\xD0\xB4 (\xD1\x8D\xD0\xBA\xD1\x80\xD0\xB0\xD0\xBD \xD0\xB7\xD0\xB0\xD0\xB1\xD0\xBB"
        "\xD0\xBE\xD0\xBA\xD0\xB8\xD1\x80\xD0\xBE\xD0\xB2\xD0\xB0\xD0\xBD \xD0\xB8\xD0\xBB\xD0\xB8 "
        "\xD0\xBA\xD0\xBB\xD0\xB0\xD0\xB2\xD0\xB8\xD0\xB0\xD1\x82\xD1\x83\xD1\x80\xD1\x83 \xD0\xB7"
        "\xD0\xB0\xD0\xBD\xD1\x8F\xD0\xBB\xD0\xB0 \xD0\xB4\xD1\x80\xD1\x83\xD0\xB3\xD0\xB0\xD1\x8F "
        "\xD0\xBF\xD1\x80\xD0\xBE\xD0\xB3\xD1\x80\xD0\xB0\xD0\xBC\xD0\xBC\xD0\xB0)."};
    // "Tavrino|Tavrino|Сканированный текст не передан: система сейчас не
    // принимает ввод (экран заблокирован или клавиатуру заняла другая программа)."
    EXPECT_TRUE(waitUntil([&] { return !linesOf(notices).empty(); }, 10s)) << "no notification came";
    EXPECT_EQ(linesOf(notices), expected);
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
