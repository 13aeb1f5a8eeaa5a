// The Linux Tavrino as a person uses it on a wlroots desktop: headless sway
// with XWayland and swaybar as the tray. A pty is the scanner; the till is a
// native Wayland window that logs the keys it receives.
#include "tests/linux/key_rules.h"
#include "tests/linux/logger_process.h"
#include "tests/linux/tavrino_run.h"
#include "tests/wayland/sway_screen.h"
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;
using tests::waitUntil;

const std::string DelayEntry = "\xC7\xE0\xE4\xE5\xF0\xE6\xEA\xE0"; // "Задержка"
const std::string TitleEntry = "\xC7\xE0\xE3\xEE\xEB\xEE\xE2\xEE\xEA \xE0\xEA\xF2\xE8\xE2\xE8\xE7\xE8\xF0\xF3\xE5"
                               "\xEC\xEE\xE3\xEE \xEF\xF0\xE8\xEB\xEE\xE6\xE5\xED\xE8\xFF"; // "Заголовок активизируемого приложения"
const std::string ActivateEntry =
    "\xC0\xEA\xF2\xE8\xE2\xE8\xE7\xE8\xF0\xEE\xE2\xE0\xF2\xFC \xEF\xF0\xE8\xEB\xEE\xE6\xE5\xED\xE8\xE5"; // "Активизировать приложение"
const std::string MaximizeEntry =
    "\xCC\xE0\xEA\xF1\xE8\xEC\xE8\xE7\xE8\xF0\xEE\xE2\xE0\xF2\xFC \xEF\xF0\xE8\xEB\xEE\xE6\xE5\xED\xE8\xE5"; // "Максимизировать приложение"
const std::string Yes = "\xC4\xC0"; // "ДА"

// The till program's window: "Касса 1" as Wayland has it, "КАССА 1" as the settings do.
const std::string TillTitle = "\xD0\x9A\xD0\xB0\xD1\x81\xD1\x81\xD0\xB0 1";
const std::string TillTitleSetting = "\xCA\xC0\xD1\xD1\xC0 1";

// Every press, release and repeat the window saw, in order; with
// ".log.modifiers", every press with the modifiers that came with it.
std::vector<std::string> eventsIn(const std::string& folder, const std::string& kind = ".log.events")
{
    std::vector<std::string> events;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (!entry.path().string().ends_with(kind)) continue;
        std::ifstream file(entry.path());
        for (std::string line; std::getline(file, line);) events.push_back(line);
    }
    return events;
}

class WaylandTavrino : public ::testing::Test {
protected:
    // With the scanner plugged in, up to its item in the tray and the port open.
    void startWithScanner(tests::SettingsEntries activation = {})
    {
        run.plugScanner();
        activation.insert(activation.end(), {{"ComPort", run.tavrinoEnd()}, {"BaudRate", "9600"}, {DelayEntry, "10"}});
        run.writeSettings(activation);
        run.start();
        ASSERT_TRUE(waitUntil([&] { return tests::trayHasItemOf(run.pid()) && run.portOpen(); }, 15s))
            << run.standardError();
    }

    // A native window, with the focus (sway gives it to the newest).
    std::unique_ptr<tests::LoggerProcess> till(const std::string& title = TillTitle)
    {
        auto window = std::make_unique<tests::LoggerProcess>(run.folder(), tests::LoggerOptions{title});
        if (!waitUntil([&] { return focused(title); }))
            throw std::runtime_error("the window \"" + title + "\" did not get the focus");
        return window;
    }

    static bool focused(const std::string& title)
    {
        const auto view = tests::swayViewTitled(title);
        return view && view->focused;
    }

    tests::TavrinoRun run;
};

using WaylandLocked = WaylandTavrino;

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
    const std::string scan = tests::keyRulesScan();
    const std::vector<std::string> expected = tests::keyRulesKeys();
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

// sway gives every keyboard of the seat the layouts of its input settings,
// Tavrino's too, when they change or are reloaded: with Russian first, the
// A key would type ф from then on. Tavrino's own keymap comes back before
// the next scan.
TEST_F(WaylandTavrino, AChangeOfTheLayoutsBetweenTwoScansChangesNothingTyped)
{
    auto target = till();
    startWithScanner();
    run.scan("A1\r");
    ASSERT_EQ(target->waitForKeys(3), (std::vector<std::string>{"a", "1", "Return"}));
    ASSERT_EQ(tests::runCommand({"/usr/bin/swaymsg", "-q", "input type:keyboard xkb_layout \"ru,us\""}), 0);
    // The next customer's scan, a few seconds later.
    std::this_thread::sleep_for(2s);
    run.scan("A1\r");
    const auto keys = target->waitForKeys(6);
    ASSERT_EQ(tests::runCommand({"/usr/bin/swaymsg", "-q", "reload"}), 0);
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "1", "Return", "a", "1", "Return"}));
}

// On wlroots each keyboard of the seat has modifiers of its own, and the
// window is told those of the keyboard that typed the key: Ctrl held on
// another keyboard does not join Tavrino's keys, so the scan is typed as it
// came, and Ctrl comes back with the person's next key.
TEST_F(WaylandTavrino, CtrlHeldOnAnotherKeyboardDoesNotJoinTheKeys)
{
    auto target = till();
    startWithScanner();
    const std::string ready = run.folder() + "/held.ready";
    tests::ChildProcess held({HELD_MODIFIER_KEYBOARD_PATH, ready});
    ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(ready); }));
    run.scan("QW\r");
    // The person's own Ctrl reached the window first, as it would.
    ASSERT_EQ(target->waitForKeys(4), (std::vector<std::string>{"Control_L", "q", "w", "Return"}));
    const std::vector<std::string> pressed = eventsIn(run.folder(), ".log.modifiers");
    ASSERT_EQ(pressed.size(), 4u);
    EXPECT_EQ(pressed[0], "Control_L ctrl") << "the window sees Ctrl held on that keyboard";
    EXPECT_EQ(std::vector<std::string>(pressed.begin() + 1, pressed.end()),
              (std::vector<std::string>{"q -", "w -", "Return -"}));
    held.end();
}

// swaylock takes the keyboard and the screen, and the till stays the window
// sway focused last: a scan would go into the locker as a failed unlock.
// sway shows no window activated then, and the scan is refused. A locker
// that ends without unlocking leaves the session locked: this case runs in
// a session of its own.
TEST_F(WaylandLocked, AScanIsNotTypedIntoTheLocker)
{
    auto target = till();
    startWithScanner();
    const std::string log = run.folder() + "/swaylock.log";
    tests::ChildProcess locker({"/usr/bin/swaylock", "--debug"}, {.stdoutPath = {}, .stderrPath = log});
    ASSERT_TRUE(waitUntil([&] { return !focused(TillTitle); }, 10s)) << "the screen did not lock";
    run.scan("4006381\r");
    // Nothing to wait for when the scan is refused: the time a typed one
    // takes to reach the locker, many times over.
    std::this_thread::sleep_for(2s);
    std::ifstream text(log);
    int lines = 0;
    for (std::string line; std::getline(text, line); ++lines)
        EXPECT_EQ(line.find("received pw check request"), std::string::npos) << "the scan was an unlock attempt";
    EXPECT_GT(lines, 0) << "the locker's log is empty";
    EXPECT_TRUE(target->keys().empty());
}

// sway takes no maximize request from another program: it is asked all
// the same, and the keys do not wait for it.
TEST_F(WaylandTavrino, TheTillComesForwardFromBehindAnotherWindowByItsTitle)
{
    auto target = till();
    auto other = till("another program");
    // The session's tabbed layout: the till is a tab behind the other one.
    ASSERT_FALSE(tests::swayViewTitled(TillTitle)->visible);
    startWithScanner({{TitleEntry, TillTitleSetting}, {ActivateEntry, Yes}, {MaximizeEntry, Yes}});
    run.scan("12\r");
    EXPECT_EQ(target->waitForKeys(3), (std::vector<std::string>{"1", "2", "Return"}));
    EXPECT_TRUE(focused(TillTitle));
    EXPECT_TRUE(other->keys().empty());
    tests::screenshot("wayland-sway-activated");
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
