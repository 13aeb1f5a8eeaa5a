// The Linux Tavrino as a person uses it on a wlroots desktop: headless sway
// with XWayland and swaybar as the tray. A pty is the scanner; the till is a
// native Wayland window that logs the keys it receives.
#include "tests/linux/logger_process.h"
#include "tests/linux/tavrino_run.h"
#include "tests/wayland/sway_screen.h"
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

using namespace std::chrono_literals;
using tests::waitUntil;

const std::string DelayEntry = "\xC7\xE0\xE4\xE5\xF0\xE6\xEA\xE0"; // "Задержка"
const std::string TillTitle = "Kassa 1";

// Every press, release and repeat the window saw, in order.
std::vector<std::string> eventsIn(const std::string& folder)
{
    std::vector<std::string> events;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (!entry.path().string().ends_with(".log.events")) continue;
        std::ifstream file(entry.path());
        for (std::string line; std::getline(file, line);) events.push_back(line);
    }
    return events;
}

class WaylandTavrino : public ::testing::Test {
protected:
    // With the scanner plugged in, up to its item in the tray and the port open.
    void startWithScanner()
    {
        run.plugScanner();
        run.writeSettings({{"ComPort", run.tavrinoEnd()}, {"BaudRate", "9600"}, {DelayEntry, "10"}});
        run.start();
        ASSERT_TRUE(waitUntil([&] { return tests::trayHasItemOf(run.pid()) && run.portOpen(); }, 15s))
            << run.standardError();
    }

    // The till's window, with the focus.
    std::unique_ptr<tests::LoggerProcess> till()
    {
        auto window = std::make_unique<tests::LoggerProcess>(run.folder(), tests::LoggerOptions{TillTitle});
        const bool focused = waitUntil([&] {
            const auto view = tests::swayViewTitled(TillTitle);
            return view && view->focused;
        });
        if (!focused) throw std::runtime_error("the till's window did not get the focus");
        return window;
    }

    tests::TavrinoRun run;
};

TEST_F(WaylandTavrino, ScansOneAfterAnotherReachTheNativeWindowFromTheirFirstKey)
{
    auto target = till();
    ASSERT_EQ(tests::swayViewTitled(TillTitle)->shell, "xdg_shell");
    startWithScanner();
    // A NUL byte among them is dropped.
    run.scan(std::string("400638\x00" "1AZ\r", 11));
    ASSERT_EQ(target->waitForKeys(10),
              (std::vector<std::string>{"4", "0", "0", "6", "3", "8", "1", "a", "z", "Return"}));
    run.scan("12\r");
    run.scan("90\r");
    EXPECT_EQ(target->waitForKeys(16),
              (std::vector<std::string>{"4", "0", "0", "6", "3", "8", "1", "a", "z", "Return", "1", "2", "Return",
                                        "9", "0", "Return"}));
    tests::screenshot("wayland-sway-scan");
}

TEST_F(WaylandTavrino, EachByteGivesTheKeyOfItsPlaceAndTheNeverPressedGiveNone)
{
    struct Row {
        std::string bytes;
        std::vector<std::string> keys;
    };
    const Row rows[] = {
        {"\x61", {"KP_1"}},   // a keypad digit is a digit whatever Num Lock says
        {"\x6E", {"KP_Decimal"}},
        {"\x6B", {"KP_Add"}}, // no Num Lock needed
        {"\xBD\xBE\xBA", {"minus", "period", "semicolon"}},
        {"\x09\x20\x08", {"Tab", "space", "BackSpace"}},
        {"\x70\x7B", {"F1", "F12"}},
        // Ctrl, Shift, Alt, STX, ETX, the Windows key, Print Screen.
        {"\x11\x10\x12\x02\x03\x5B\x2C", {}},
        {"\x0D", {"Return"}},
    };
    std::string scan;
    std::vector<std::string> expected;
    for (const Row& row : rows) {
        scan += row.bytes;
        expected.insert(expected.end(), row.keys.begin(), row.keys.end());
    }
    auto target = till();
    startWithScanner();
    run.scan(scan);
    EXPECT_EQ(target->waitForKeys(expected.size()), expected);
    // The key after the never-pressed ones is a plain key: nothing held down.
    const std::vector<std::string> events = eventsIn(run.folder());
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), "release Return");
}

TEST_F(WaylandTavrino, EveryKeyIsReleasedAndNoneRepeats)
{
    auto target = till();
    startWithScanner();
    run.scan("1234567890\r");
    ASSERT_EQ(target->waitForKeys(11).size(), 11u);
    ASSERT_TRUE(waitUntil([&] { return eventsIn(run.folder()).size() >= 22; }));
    std::vector<std::string> expected;
    for (const std::string key : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "Return"}) {
        expected.push_back("press " + key);
        expected.push_back("release " + key);
    }
    EXPECT_EQ(eventsIn(run.folder()), expected);
}

TEST_F(WaylandTavrino, ASecondStartShowsTheRunningCopysWindow)
{
    startWithScanner();
    tests::ChildProcess second({run.program()});
    EXPECT_EQ(second.waitForExit(15s), 0);
    EXPECT_TRUE(waitUntil([&] {
        const auto view = tests::swayViewTitled("Tavrino");
        return view && view->visible && view->shell == "xwayland";
    }, 10s));
    EXPECT_TRUE(run.app().running());
    tests::screenshot("wayland-sway-window");
}

} // namespace
