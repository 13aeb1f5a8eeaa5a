// Scans that the Linux Tavrino must not type, in an X session with openbox
// and trayer: with its own settings window in front, a scan would press its
// focused "Отключить".
#include "tests/linux/logger_process.h"
#include "tests/linux/tavrino_run.h"
#include <gtest/gtest.h>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using tests::waitUntil;

const std::string DelayEntry = "\xC7\xE0\xE4\xE5\xF0\xE6\xEA\xE0"; // "Задержка"

class ScanGuards : public ::testing::Test {
protected:
    // No activation: the keys go where the focus is.
    void startWithScanner()
    {
        run.plugScanner();
        run.writeSettings({{"ComPort", run.tavrinoEnd()}, {"BaudRate", "9600"}, {DelayEntry, "10"}});
        run.start();
        ASSERT_TRUE(waitUntil([&] { return run.trayIcon(screen) != 0 && run.portOpen(); }, 10s))
            << run.standardError();
    }

    // A point of the settings window, given at 96 dpi in its client area.
    void clickAt(tests::WindowId window, int x, int y)
    {
        const auto [centreX, centreY] = screen.centreOf(window);
        const tests::Size size = screen.sizeOf(window);
        const int rootX = centreX - size.width / 2 + x;
        const int rootY = centreY - size.height / 2 + y;
        ASSERT_EQ(tests::runCommand({"/usr/bin/xdotool", "mousemove", std::to_string(rootX), std::to_string(rootY),
                                     "click", "1"}),
                  0);
    }

    // A balloon, as the tray shows it without a notification service, is a
    // window of Tavrino's that the window manager leaves alone.
    bool balloonShown() const { return screen.popupMenuOf(run.pid()) != 0; }

    tests::TestScreen screen;
    tests::TavrinoRun run;
};

TEST_F(ScanGuards, AScanWithTheSettingsWindowInFrontLeavesThePortOpenAndTypesNothing)
{
    tests::LoggerProcess till(run.folder(), {"till"});
    startWithScanner();
    tests::ChildProcess second({run.program()}); // shows the running copy's window
    ASSERT_EQ(second.waitForExit(15s), 0);
    tests::WindowId window = 0;
    ASSERT_TRUE(waitUntil([&] { return (window = screen.findByTitle("Tavrino", run.pid())) != 0 &&
                                       screen.activeWindow() == window; }, 10s));
    // Into the delay box, then back one step: the focus is on "Отключить",
    // whose space bar would disconnect.
    clickAt(window, 61 + 27, 89 + 69 + 10);
    ASSERT_EQ(tests::runCommand({"/usr/bin/xdotool", "key", "shift+Tab"}), 0);

    run.scan("1 2\r");
    EXPECT_TRUE(waitUntil([&] { return balloonShown(); }, 10s)) << "no balloon came";
    EXPECT_TRUE(run.portOpen()) << "the scan pressed the button";
    EXPECT_TRUE(till.keys().empty());

    // With the till in front the next scan is typed: the port stayed open.
    ASSERT_EQ(tests::runCommand({"/usr/bin/xdotool", "windowactivate", "--sync", std::to_string(till.window())}), 0);
    run.scan("3");
    EXPECT_EQ(till.waitForKeys(1), std::vector<std::string>{"3"});
}

// Up and Enter choose the menu's "Завершить программу": a scan is no click
// in the tray menu, which holds the keyboard without the focus.
TEST_F(ScanGuards, AScanWhileTheTrayMenuIsOpenChoosesNothingFromIt)
{
    startWithScanner();
    const auto [x, y] = screen.centreOf(run.trayIcon(screen));
    ASSERT_EQ(tests::runCommand({"/usr/bin/xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", "3"}),
              0);
    const tests::WindowId menu = [&] {
        tests::WindowId shown = 0;
        waitUntil([&] { return (shown = screen.popupMenuOf(run.pid())) != 0; });
        return shown;
    }();
    ASSERT_NE(menu, 0u) << "no menu";

    run.scan("&\r");
    // The balloon beside the menu: another window of Tavrino's that the
    // window manager leaves alone.
    EXPECT_TRUE(waitUntil(
        [&] {
            for (const tests::WindowId window : screen.rootChildren())
                if (window != menu && screen.pidOf(window) == run.pid() && screen.viewable(window)) return true;
            return false;
        },
        10s))
        << "no balloon came";
    EXPECT_FALSE(run.app().waitForExit(1s).has_value()) << "the scan ended the program";
    EXPECT_TRUE(run.portOpen());
}

std::vector<std::string> linesOf(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
}

// A screen locker holds the keyboard: a scan typed now would go into its
// password field, whatever window is in front.
TEST_F(ScanGuards, AScanWhileAnotherProgramHoldsTheKeyboardIsNotTyped)
{
    tests::LoggerProcess till(run.folder(), {"till"});
    startWithScanner();
    ASSERT_TRUE(waitUntil([&] { return screen.activeWindow() == till.window(); }, 10s));
    const std::string grabbed = run.folder() + "/grabber.log";
    tests::ChildProcess grabber({KEYBOARD_GRABBER_PATH, grabbed});
    ASSERT_TRUE(waitUntil([&] { return !linesOf(grabbed).empty(); }, 10s)) << "the grab was refused";

    run.scan("PIN1\r");
    EXPECT_TRUE(waitUntil([&] { return balloonShown(); }, 10s)) << "no balloon came";
    EXPECT_EQ(linesOf(grabbed), std::vector<std::string>{"grabbed"}) << "keys reached the program that holds them";

    // Once it lets go, the next scan is typed into the till.
    grabber.end();
    run.scan("2");
    EXPECT_EQ(till.waitForKeys(1), std::vector<std::string>{"2"});
}

} // namespace
