// A scanner that is not there when the Linux Tavrino starts: its warning box
// comes once, and once the scanner is plugged in the port opens without a
// click, whether the box was answered or is still up. In an X session with openbox and trayer; a pty is the scanner.
#include "tests/linux/logger_process.h"
#include "tests/linux/tavrino_run.h"
#include <gtest/gtest.h>
#include <thread>

namespace {

using namespace std::chrono_literals;
using tests::waitUntil;

const std::string ErrorCaption = "\xD0\x9E\xD1\x88\xD0\xB8\xD0\xB1\xD0\xBA\xD0\xB0"; // "Ошибка" in UTF-8
const std::string DelayEntry = "\xC7\xE0\xE4\xE5\xF0\xE6\xEA\xE0";                   // "Задержка"

class ScannerAtStartUp : public ::testing::Test {
protected:
    // Starts with the scanner unplugged; the warning box, or 0 when none came.
    tests::WindowId startUntilTheBox()
    {
        run.writeSettings({{"ComPort", run.tavrinoEnd()}, {"BaudRate", "9600"}, {DelayEntry, "10"}});
        run.start();
        tests::WindowId box = 0;
        waitUntil([&] { return (box = screen.findByTitle(ErrorCaption, run.pid())) != 0; }, 10s);
        return box;
    }
    bool boxUp() const { return screen.findByTitle(ErrorCaption, run.pid()) != 0; }
    // A scan into a till window that comes to the front now.
    std::vector<std::string> keysOfAScan()
    {
        tests::LoggerProcess till(run.folder(), {"till"});
        if (!waitUntil([&] { return screen.activeWindow() == till.window(); })) return {};
        run.scan("5\r");
        return till.waitForKeys(2);
    }

    tests::TestScreen screen;
    tests::TavrinoRun run;
};

TEST_F(ScannerAtStartUp, PluggedInAfterTheBoxItOpensWithoutAClick)
{
    const tests::WindowId box = startUntilTheBox();
    ASSERT_NE(box, 0u) << run.standardError();
    ASSERT_EQ(tests::runCommand({"/usr/bin/xdotool", "windowactivate", "--sync", std::to_string(box), "key",
                                 "Return"}),
              0);
    ASSERT_TRUE(waitUntil([&] { return !boxUp(); }));

    run.plugScanner();
    ASSERT_TRUE(waitUntil([&] { return run.portOpen(); }, 10s)) << "no click";
    EXPECT_FALSE(boxUp()) << "no second box";
    EXPECT_EQ(keysOfAScan(), (std::vector<std::string>{"5", "Return"}));
}

// Nobody answers the box: it may stand behind a full-screen till program.
TEST_F(ScannerAtStartUp, PluggedInWhileTheBoxIsUpTheBoxGoesByItself)
{
    ASSERT_NE(startUntilTheBox(), 0u) << run.standardError();
    std::this_thread::sleep_for(2500ms); // past a retry, which fails
    EXPECT_TRUE(boxUp()) << "a retry that fails leaves the box up";

    run.plugScanner();
    ASSERT_TRUE(waitUntil([&] { return run.portOpen(); }, 20s)) << "the box is not answered";
    EXPECT_TRUE(waitUntil([&] { return !boxUp(); }, 10s)) << "the box went";
    EXPECT_EQ(keysOfAScan(), (std::vector<std::string>{"5", "Return"}));
}

} // namespace
