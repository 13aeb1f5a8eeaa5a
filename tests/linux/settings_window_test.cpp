// The whole Linux program driven through its settings window, as a person
// clicks it (xdotool, at the controls' places at 96 dpi), and a scanner
// plugged in again, which the device watch reopens at once.
#include "tests/linux/logger_process.h"
#include "tests/linux/tavrino_run.h"
#include <gtest/gtest.h>
#include <chrono>
#include <fstream>
#include <sstream>

namespace {

using namespace std::chrono_literals;
using tests::waitUntil;

// "Заголовок активизируемого приложения"
const std::string TitleEntry = "\xC7\xE0\xE3\xEE\xEB\xEE\xE2\xEE\xEA \xE0\xEA\xF2\xE8\xE2\xE8\xE7\xE8\xF0\xF3\xE5"
                               "\xEC\xEE\xE3\xEE \xEF\xF0\xE8\xEB\xEE\xE6\xE5\xED\xE8\xFF";
// "Активизировать приложение"
const std::string ActivateEntry =
    "\xC0\xEA\xF2\xE8\xE2\xE8\xE7\xE8\xF0\xEE\xE2\xE0\xF2\xFC \xEF\xF0\xE8\xEB\xEE\xE6\xE5\xED\xE8\xE5";
const std::string DelayEntry = "\xC7\xE0\xE4\xE5\xF0\xE6\xEA\xE0"; // "Задержка"
const std::string Yes = "\xC4\xC0";                                // "ДА"
// The till program's window: "Касса 1" as X has it, "КАССА 1" as the settings do.
const std::string TillTitle = "\xD0\x9A\xD0\xB0\xD1\x81\xD1\x81\xD0\xB0 1";
const std::string TillTitleSetting = "\xCA\xC0\xD1\xD1\xC0 1";

// The middle of a control, in the window at 96 dpi: its group's place plus
// its own.
struct Spot {
    int x, y;
};
constexpr Spot ActivateBox{8 + 8, 17 + 8};                  // cbActivateWindow's box, in GroupBox1
constexpr Spot ConnectButton{233 + 37, 89 + 16 + 25};       // btnConnect, in GroupBox2
constexpr Spot TestButton{233 + 37, 89 + 72 + 12};          // BitBtn1 "Тест", in GroupBox2
constexpr Spot SaveButton{8 + 66, 203 + 6 + 12};            // btnSaveParams, in Panel1
constexpr Spot HideButton{176 + 66, 203 + 6 + 12};          // btnHide, in Panel1

class SettingsWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        run.plugScanner();
        run.writeSettings({{TitleEntry, TillTitleSetting},
                           {"ComPort", run.tavrinoEnd()},
                           {"BaudRate", "9600"},
                           {DelayEntry, "10"}});
        run.start();
        ASSERT_TRUE(waitUntil([&] { return run.trayIcon(screen) != 0 && run.portOpen(); }, 10s))
            << run.standardError();
    }

    // Opens the window as a second start does, and waits until it is shown.
    tests::WindowId openWindow()
    {
        tests::ChildProcess second({run.program()});
        EXPECT_EQ(second.waitForExit(15s), 0);
        tests::WindowId window = 0;
        waitUntil([&] { return (window = screen.findByTitle("Tavrino", run.pid())) != 0 && screen.viewable(window); },
                  10s);
        return window;
    }

    static void click(tests::WindowId window, Spot spot)
    {
        ASSERT_EQ(tests::runCommand({"/usr/bin/xdotool", "mousemove", "--window", std::to_string(window),
                                     std::to_string(spot.x), std::to_string(spot.y), "click", "1"}),
                  0);
    }

    std::string settingsFile() const
    {
        std::ifstream file(run.folder() + "/app/Tavrino.prm", std::ios::binary);
        std::ostringstream content;
        content << file.rdbuf();
        return content.str();
    }

    tests::TestScreen screen;
    tests::TavrinoRun run;
};

TEST_F(SettingsWindow, SaveWritesWhatTheWindowShowsNow)
{
    const tests::WindowId window = openWindow();
    ASSERT_NE(window, 0u);
    click(window, ActivateBox);
    click(window, SaveButton);
    const std::string expected = TitleEntry + "=" + TillTitleSetting + "\r\n" + ActivateEntry + "=" + Yes + "\r\n" +
                                 "ComPort=" + run.tavrinoEnd() + "\r\nBaudRate=9600\r\n" + DelayEntry + "=10\r\n";
    EXPECT_TRUE(waitUntil([&] { return settingsFile() == expected; })) << settingsFile();
}

TEST_F(SettingsWindow, ConnectTestAndHideDoWhatTheySay)
{
    tests::LoggerProcess till(run.folder(), {TillTitle});
    const tests::WindowId window = openWindow();
    ASSERT_NE(window, 0u);

    click(window, ConnectButton); // "Отключить"
    EXPECT_TRUE(waitUntil([&] { return !run.portOpen(); })) << "the port stayed open";
    click(window, ConnectButton); // "Подключить"
    EXPECT_TRUE(waitUntil([&] { return run.portOpen(); })) << "the port did not open";

    // "Тест" brings the till forward once the option is on.
    click(window, ActivateBox);
    ASSERT_NE(screen.activeWindow(), till.window());
    click(window, TestButton);
    EXPECT_TRUE(waitUntil([&] { return screen.activeWindow() == till.window(); }))
        << "the till did not come forward";

    till.end(); // out of the way of the next click
    const tests::WindowId shown = openWindow();
    click(shown, HideButton);
    EXPECT_TRUE(waitUntil([&] { return !screen.viewable(shown); })) << "the window is still shown";
    EXPECT_TRUE(run.app().running());
}

// Unplugged, the port is retried every 2 s; a scanner plugged in again is
// reopened by the device watch as soon as its node is there. What opens
// well before the first retry is the watch's doing; a plug-in too slow to
// tell the two apart proves nothing, and the cable goes round again.
TEST_F(SettingsWindow, AScannerPluggedInAgainIsReopenedAtOnce)
{
    using Clock = std::chrono::steady_clock;
    constexpr auto BeforeTheFirstRetry = 1500ms;
    constexpr auto WithinAboutASecond = 1000ms;
    for (int round = 1;; ++round) {
        run.unplugScanner();
        ASSERT_TRUE(waitUntil([&] { return !run.portOpen(); }));
        const auto closedAt = Clock::now();
        run.plugScanner();
        const auto pluggedAt = Clock::now();
        ASSERT_TRUE(waitUntil([&] { return run.portOpen(); }, 10s)) << "not reopened at all";
        const auto openSeenAt = Clock::now();
        if (openSeenAt - closedAt < BeforeTheFirstRetry) {
            EXPECT_LT(openSeenAt - pluggedAt, WithinAboutASecond);
            return;
        }
        const auto ms = [](auto span) { return std::chrono::duration_cast<std::chrono::milliseconds>(span).count(); };
        // A quick plug-in left the watch time enough: it did not act.
        ASSERT_GE(pluggedAt - closedAt, BeforeTheFirstRetry - WithinAboutASecond)
            << "reopened " << ms(openSeenAt - pluggedAt) << " ms after a plug-in that took " << ms(pluggedAt - closedAt)
            << " ms: by the retry, not by the device watch";
        ASSERT_LT(round, 3) << "the machine was too slow to tell the watch from the retry: the plug-in took "
                            << ms(pluggedAt - closedAt) << " ms";
    }
}

} // namespace
