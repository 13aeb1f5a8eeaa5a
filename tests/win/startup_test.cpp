// A slow log-on: Tavrino starts before the taskbar and waits for it. While
// it waits, a second start and an installer must still find it. A till
// whose taskbar never comes (a kiosk shell) still has its scanner once the
// wait is over, and the icon comes with a taskbar however late; a scanner
// that is not there at start-up is opened once it is. The
// unmodified Tavrino.exe, with COM7 to COM8 joined by a virtual cable
// (with_serial_pair.sh); the test plays the scanner on COM8.
#include "tests/win/expected_texts.h"
#include "tests/win/fake_tray.h"
#include "tests/win/port_events.h"
#include "tests/win/target_process.h"
#include "tests/win/tavrino_app.h"
#include "tests/win/till_settings.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <optional>
#include <vector>

namespace {

using wintest::FakeTray;
using wintest::TavrinoApp;

// A copy started while the notification area takes no icons.
class BeforeTheTaskbar : public ::testing::Test {
protected:
    FakeTray tray;
    TavrinoApp app{wintest::tillSettings(false)};
    HWND instance = nullptr;

    void SetUp() override
    {
        tray.refuseAdds(true);
        app.start();
        ASSERT_TRUE(wintest::waitFor([&] { return (instance = instanceWindow()) != nullptr; }, 5000))
            << "reachable while it waits";
        ASSERT_FALSE(tray.waitFor(app.processId(), NIM_ADD, 1, 0)) << "no icon yet";
    }

    HWND instanceWindow() const { return FindWindowW(L"TavrinoInstance", app.executablePath().c_str()); }
};

TEST_F(BeforeTheTaskbar, ASecondStartHandsOverAndTheWindowShowsOnceTheCopyIsReady)
{
    EXPECT_EQ(wintest::runToExit(app.executablePath(), 5000), std::optional<DWORD>(0)) << "handed over at once";
    EXPECT_FALSE(IsWindowVisible(app.mainWindow())) << "nothing to show yet";

    tray.refuseAdds(false);
    FakeTray::announceTaskbarCreated();
    ASSERT_TRUE(tray.waitFor(app.processId(), NIM_ADD, 1, 5000));
    EXPECT_TRUE(wintest::waitFor([&] { return IsWindowVisible(app.mainWindow()) != FALSE; }))
        << "the request of the second start";
    EXPECT_TRUE(app.waitUntilConnected());
    EXPECT_EQ(tray.callsOf(app.processId()).size(), tray.calls().size()) << "one icon, of the first copy";
}

TEST_F(BeforeTheTaskbar, TheInstallersCloseRequestEndsItBeforeSettingsOrPort)
{
    wintest::Scanner().send("X"); // read by nobody if the port is never opened
    PostMessageW(instance, WM_CLOSE, 0, 0);

    EXPECT_EQ(app.waitForExit(10000), std::optional<DWORD>(0));
    EXPECT_EQ(wintest::findProcessWindow(app.processId(), L"#32770", 0), nullptr);
    EXPECT_EQ(wintest::pendingBytes(L"\\\\.\\COM7"), "X");
}

// Half a minute and a little more: the wait for the taskbar is over.
constexpr unsigned AfterTheTrayWaitMs = 45000;

TEST_F(BeforeTheTaskbar, NoTaskbarAtAllAScanIsTypedAfterTheWaitAndASecondStartShowsTheWindow)
{
    wintest::TargetWindow target(L"Scan Receiver");
    ASSERT_TRUE(app.waitUntilConnected(AfterTheTrayWaitMs));
    EXPECT_TRUE(app.noBoxFor(1500)) << "no box about the notification icon";
    EXPECT_FALSE(tray.waitFor(app.processId(), NIM_ADD, 1, 0));

    wintest::Scanner().send("12\r");
    ASSERT_TRUE(target.waitForCount("keydown", 3)) << ::testing::PrintToString(target.codes("keydown"));
    EXPECT_EQ(target.codes("keydown"), (std::vector<int>{0x31, 0x32, 0x0D}));

    EXPECT_EQ(wintest::runToExit(app.executablePath(), 5000), std::optional<DWORD>(0));
    EXPECT_TRUE(wintest::waitFor([&] { return IsWindowVisible(app.mainWindow()) != FALSE; }));
}

TEST_F(BeforeTheTaskbar, ATaskbarThatComesAfterTheWaitGetsTheIconAnimating)
{
    ASSERT_TRUE(app.waitUntilConnected(AfterTheTrayWaitMs));
    tray.refuseAdds(false);
    FakeTray::announceTaskbarCreated();
    ASSERT_TRUE(tray.waitFor(app.processId(), NIM_ADD, 1, 5000));
    const auto calls = tray.callsOf(app.processId());
    const auto added = std::find_if(calls.begin(), calls.end(),
                                    [](const wintest::TrayCall& call) { return call.command == NIM_ADD && call.accepted; });
    ASSERT_NE(added, calls.end());
    EXPECT_EQ(added->tip, L"Tavrino");
    EXPECT_TRUE(tray.waitFor(app.processId(), NIM_MODIFY, 1, 5000)) << "a frame step: it is connected";
}

// A till whose scanner is not there at log-on: its USB adapter is plugged in
// later. (A port held by another session's copy is the same rule, shown on
// the relay's own tests: Wine lets a second process open a held port.)
class ScannerNotThereAtStartUp : public ::testing::Test {
protected:
    FakeTray tray;
    wintest::Cable cable{7};
    TavrinoApp app{wintest::tillSettings(false)};

    void TearDown() override { cable.plugIn(); } // for the cases after this one

    // Starts with the cable unplugged; the warning box, once it is shown.
    std::optional<wintest::MessageBoxInfo> startUntilTheBox()
    {
        cable.unplug();
        app.start();
        return app.waitForBox();
    }
    // The keys that a scan of "7" and Enter gives the target.
    static std::vector<int> keysOfAScan(wintest::TargetWindow& target)
    {
        wintest::Scanner().send("7\r");
        target.waitForCount("keydown", 2);
        return target.codes("keydown");
    }
};

TEST_F(ScannerNotThereAtStartUp, TheBoxComesOnceAndThePortOpensWithoutAClickWhenItIsPluggedIn)
{
    const auto box = startUntilTheBox();
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->text, wintest::texts::cannotConnect("COM7"));
    app.pressOk(*box);
    EXPECT_TRUE(app.noBoxFor(4500)) << "the retries that fail say nothing";
    EXPECT_EQ(wintest::windowText(app.control("btnConnect")), wintest::texts::Connect);

    wintest::TargetWindow target(L"Scan Receiver");
    cable.plugIn();
    ASSERT_TRUE(app.waitUntilConnected(10000)) << "no click";
    EXPECT_EQ(keysOfAScan(target), (std::vector<int>{0x37, 0x0D}));
}

// The box may stand behind a full-screen till program where nobody sees it.
TEST_F(ScannerNotThereAtStartUp, ABoxNobodyAnswersGoesByItselfWhenThePortIsPluggedIn)
{
    const auto box = startUntilTheBox();
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->text, wintest::texts::cannotConnect("COM7"));
    wintest::pumpMessages(2500); // past a retry, which fails
    EXPECT_TRUE(IsWindow(box->handle)) << "a retry that fails leaves the box up";

    cable.plugIn();
    ASSERT_TRUE(app.waitUntilConnected(30000)) << "the box is not answered";
    EXPECT_TRUE(wintest::waitFor([&] { return IsWindow(box->handle) == FALSE; }, 10000)) << "the box went";
    EXPECT_TRUE(app.noBoxFor(1000));

    wintest::TargetWindow target(L"Scan Receiver");
    EXPECT_EQ(keysOfAScan(target), (std::vector<int>{0x37, 0x0D}));
}

} // namespace
