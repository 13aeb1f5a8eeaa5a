// The machine's sleep and the user's sessions as Windows tells them to the
// unmodified Tavrino.exe, with COM7 to COM8 joined by a virtual cable
// (with_serial_pair.sh); the test plays the scanner on COM8 and the till's
// window logs the keys.
#include "tests/win/expected_texts.h"
#include "tests/win/fake_tray.h"
#include "tests/win/target_process.h"
#include "tests/win/tavrino_app.h"
#include "tests/win/till_settings.h"
#include <gtest/gtest.h>
#include <wtsapi32.h>

namespace {

using wintest::TavrinoApp;

// A copy connected to COM7 that types with 200 ms after each key.
class Connected : public ::testing::Test {
protected:
    wintest::FakeTray tray;
    wintest::TargetWindow target{L"Scan Receiver"};
    TavrinoApp app{wintest::tillSettings(false, 200)};

    void SetUp() override { ASSERT_TRUE(app.startConnected()); }

    HWND connectButton() const { return app.control("btnConnect"); }
    void sessionChange(WPARAM event) const
    {
        HWND events = wintest::findProcessWindow(app.processId(), L"TavrinoSystemEvents", 5000);
        ASSERT_NE(events, nullptr);
        PostMessageW(events, WM_WTSSESSION_CHANGE, event, 1);
    }
};

TEST_F(Connected, AWakeFromSleepOpensThePortAnew)
{
    wintest::Scanner scanner;
    scanner.send("1234567890"); // 2 s of typing
    // Told while the scan is typed: the wake-up comes before the next poll.
    ASSERT_TRUE(target.waitForCount("keydown", 1));
    PostMessageW(HWND_BROADCAST, WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0);
    // Waits on the line meanwhile; opening the port anew clears what waits.
    scanner.send("Z");
    ASSERT_TRUE(target.waitForCount("keydown", 10));
    ASSERT_TRUE(app.waitUntilConnected());

    scanner.send("\r");
    ASSERT_TRUE(target.waitForCount("keydown", 11)) << ::testing::PrintToString(target.codes("keydown"));
    EXPECT_EQ(target.codes("keydown"),
              (std::vector<int>{0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x30, 0x0D}))
        << "a Z (0x5A) means the port was never opened anew";
}

TEST_F(Connected, ALeftSessionLetsThePortGoAndTakesItAgainWhenItIsBack)
{
    sessionChange(WTS_CONSOLE_DISCONNECT);
    ASSERT_TRUE(wintest::waitForText(connectButton(), wintest::texts::Connect, 5000));
    {
        // The copy in the other session can have it now.
        wintest::Scanner otherCopy(L"\\\\.\\COM7");
        EXPECT_TRUE(otherCopy.opened());
    }
    sessionChange(WTS_CONSOLE_CONNECT);
    ASSERT_TRUE(app.waitUntilConnected());
    wintest::Scanner().send("9\r");
    EXPECT_TRUE(target.waitForCount("keydown", 2));
    EXPECT_EQ(target.codes("keydown"), (std::vector<int>{0x39, 0x0D}));
}

} // namespace
