// The unmodified Tavrino.exe from start to exit: hidden start, automatic
// connect, typing scans, the tray icon, hiding instead of closing, the ways
// out. Runs with COM7 and COM8 joined by a virtual cable (with_serial_pair.sh);
// the test plays the scanner on COM8.
#include "tests/win/expected_texts.h"
#include "tests/win/fake_tray.h"
#include "tests/win/port_events.h"
#include "tests/win/target_process.h"
#include "tests/win/tavrino_app.h"
#include "tests/win/till_settings.h"
#include <commctrl.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <cstddef>

namespace {

namespace texts = wintest::texts;
using wintest::FakeTray;
using wintest::TavrinoApp;
using wintest::TargetEvent;
using wintest::TargetWindow;
using wintest::Cable;
using wintest::announcePortArrival;
using wintest::pendingBytes;

constexpr char TargetTitle[] = "Scan Receiver";

using wintest::Scanner;
using wintest::tillSettings;

HWND tavrinoControl(const TavrinoApp& app, const char* name) { return app.control(name); }

class App : public ::testing::Test {
protected:
    FakeTray tray;
};

TEST_F(App, WithoutASettingsFileItWarnsAboutTheEmptyPortAndStaysResident)
{
    TavrinoApp app;
    app.start();
    const auto box = app.waitForBox();
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->caption, texts::ErrorCaption);
    EXPECT_EQ(box->text, texts::cannotConnect(""));
    EXPECT_FALSE(IsWindowVisible(app.mainWindow()));
    app.pressOk(*box);

    EXPECT_FALSE(app.waitForExit(1000).has_value()) << "stays resident";
    EXPECT_EQ(wintest::windowText(tavrinoControl(app, "btnConnect")), texts::Connect);
    ASSERT_TRUE(tray.waitFor(app.processId(), NIM_ADD, 1, 5000));
    EXPECT_EQ(tray.callsOf(app.processId()).front().tip, L"Tavrino");
}

struct ScanCase {
    const char* name;
    bool maximize;
};

void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.name; }

class Scans : public App, public ::testing::WithParamInterface<ScanCase> {};

TEST_P(Scans, AreTypedIntoTheTargetWithNoWindowAndNoBox)
{
    TargetWindow target(L"Scan Receiver");
    TargetWindow other(L"Somewhere Else");
    SetForegroundWindow(other.window());
    TavrinoApp app(tillSettings(GetParam().maximize));
    app.start();
    ASSERT_NE(app.mainWindow(), nullptr);
    EXPECT_TRUE(app.noBoxFor(1500));
    EXPECT_FALSE(IsWindowVisible(app.mainWindow()));
    ASSERT_TRUE(app.waitUntilConnected()); // the open purges what came before it
    EXPECT_EQ(wintest::windowText(tavrinoControl(app, "btnConnect")), texts::Disconnect);

    Scanner scanner;
    ASSERT_TRUE(scanner.opened());
    scanner.send(std::string("A&B\0" "12\r", 7));

    ASSERT_TRUE(target.waitForCount("keydown", 6)) << "received " << ::testing::PrintToString(target.codes("keydown"));
    EXPECT_EQ(target.codes("keydown"), (std::vector<int>{0x41, 0x26, 0x42, 0x31, 0x32, 0x0D}));
    EXPECT_TRUE(target.codes("keyup").empty());
    EXPECT_EQ(GetForegroundWindow(), target.window());
    EXPECT_EQ(IsZoomed(target.window()) != FALSE, GetParam().maximize);
    // The status line shows the chunk as it came, ampersand included.
    EXPECT_EQ(wintest::windowText(tavrinoControl(app, "lblScanString")), "A&B12\r");
}

INSTANTIATE_TEST_SUITE_P(Options, Scans,
                         ::testing::Values(ScanCase{"ActivateOnly", false}, ScanCase{"ActivateAndMaximize", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The middle one of the gaps between the keydowns from first to last, in
// microseconds: one key held up by a busy machine does not move it.
long long medianGap(const std::vector<TargetEvent>& events, std::size_t first, std::size_t last)
{
    std::vector<long long> times;
    for (const auto& event : events)
        if (event.name == "keydown") times.push_back(event.microseconds);
    std::vector<long long> gaps;
    for (std::size_t key = first + 1; key <= last && key < times.size(); ++key)
        gaps.push_back(times[key] - times[key - 1]);
    if (gaps.empty()) return -1;
    std::nth_element(gaps.begin(), gaps.begin() + gaps.size() / 2, gaps.end());
    return gaps[gaps.size() / 2];
}

TEST_F(App, ADelayChangedInTheWindowAppliesFromTheNextChunk)
{
    TargetWindow target(L"Scan Receiver");
    TavrinoApp app(tillSettings(false, 10));
    ASSERT_TRUE(app.startConnected());
    Scanner scanner;
    scanner.send("ABCDE");
    ASSERT_TRUE(target.waitForCount("keydown", 5));
    SendMessageW(tavrinoControl(app, "udDelay"), UDM_SETPOS32, 0, 200);
    scanner.send("FGHI");
    ASSERT_TRUE(target.waitForCount("keydown", 9));

    // Bounds a loaded machine keeps that still fail a pause far too long
    // (five times the 10 ms, twice the 200 ms) or the old delay kept: a key
    // delivered late to the target shortens the gap after it.
    const auto events = target.events();
    const long long fast = medianGap(events, 0, 4);
    EXPECT_GE(fast, 6000) << "10 ms between A and E";
    EXPECT_LT(fast, 50000) << "10 ms between A and E";
    const long long slow = medianGap(events, 5, 8);
    EXPECT_GE(slow, 150000) << "200 ms between F and I";
    EXPECT_LT(slow, 400000) << "200 ms between F and I";
}

TEST_F(App, TrayIconAnimatesWhileConnectedAndShowsFrameZeroAfterDisconnect)
{
    TavrinoApp app(tillSettings(false));
    app.start();
    ASSERT_TRUE(tray.waitFor(app.processId(), NIM_ADD, 1, 5000));
    ASSERT_TRUE(tray.waitFor(app.processId(), NIM_MODIFY, 4, 12000)) << "a step every 1.5 s";
    PostMessageW(tavrinoControl(app, "btnConnect"), BM_CLICK, 0, 0);
    EXPECT_TRUE(wintest::waitForText(tavrinoControl(app, "btnConnect"), texts::Connect, 5000));

    std::vector<std::vector<unsigned char>> shown;
    std::vector<ULONGLONG> steps;
    for (const auto& call : tray.callsOf(app.processId())) {
        shown.push_back(call.icon);
        if (call.command == NIM_MODIFY && call.accepted) steps.push_back(call.receivedAtMs);
    }
    ASSERT_GE(shown.size(), 5u);
    // Three intervals of 1.5 s, timed from the first step to the fourth: room
    // for steps that come late on a loaded machine, and still 1.5 s, not 1 or 2.
    const ULONGLONG span = steps[3] - steps[0];
    EXPECT_GE(span, 3 * 1250u) << "steps at " << ::testing::PrintToString(steps);
    EXPECT_LT(span, 3 * 2000u) << "steps at " << ::testing::PrintToString(steps);
    const auto& still = shown[0];
    const auto& frame1 = shown[1]; // the first step shows image 1
    const auto& frame0 = shown[2];
    EXPECT_NE(frame1, still);
    EXPECT_NE(frame0, frame1);
    // Drawn at one size, the still picture and the frames look alike when
    // the animation starts.
    EXPECT_EQ(still.size(), frame1.size()) << "the still picture is as large as the frames";
    EXPECT_EQ(shown[3], frame1); // and so on alternately
    // After the disconnect image 0 is shown, and the stepping has stopped.
    const std::size_t afterDisconnect = tray.callsOf(app.processId()).size();
    EXPECT_EQ(tray.callsOf(app.processId()).back().icon, frame0);
    wintest::pumpMessages(3200);
    EXPECT_EQ(tray.callsOf(app.processId()).size(), afterDisconnect);
}

TEST_F(App, TrayIconComesBackForANewTaskbarAndADoubleClickShowsTheWindow)
{
    TavrinoApp app;
    ASSERT_TRUE(app.startPastPortWarning());
    ASSERT_TRUE(tray.waitFor(app.processId(), NIM_ADD, 1, 5000));

    tray.restartTaskbar();
    EXPECT_TRUE(tray.waitFor(app.processId(), NIM_ADD, 2, 5000));

    // The first time it opens in the middle of the screen, later where it was.
    tray.sendMouse(tray.callsOf(app.processId()).front(), WM_LBUTTONDBLCLK);
    ASSERT_TRUE(wintest::waitFor([&] { return IsWindowVisible(app.mainWindow()) != FALSE; }));
    RECT shown{};
    GetWindowRect(app.mainWindow(), &shown);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(app.mainWindow(), MONITOR_DEFAULTTOPRIMARY), &monitor);
    EXPECT_NEAR((shown.left + shown.right) / 2, (monitor.rcMonitor.left + monitor.rcMonitor.right) / 2, 1);
    EXPECT_NEAR((shown.top + shown.bottom) / 2, (monitor.rcMonitor.top + monitor.rcMonitor.bottom) / 2, 1);
    SetWindowPos(app.mainWindow(), nullptr, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

    for (UINT click : {WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK}) {
        ShowWindow(app.mainWindow(), SW_HIDE);
        tray.sendMouse(tray.callsOf(app.processId()).front(), click);
        EXPECT_TRUE(wintest::waitFor([&] { return IsWindowVisible(app.mainWindow()) != FALSE; }))
            << "mouse message " << click;
        RECT again{};
        GetWindowRect(app.mainWindow(), &again);
        EXPECT_EQ(again.left, 40);
        EXPECT_EQ(again.top, 30);
    }
    ShowWindow(app.mainWindow(), SW_HIDE);
    tray.sendMouse(tray.callsOf(app.processId()).front(), WM_LBUTTONUP);
    wintest::pumpMessages(500);
    EXPECT_FALSE(IsWindowVisible(app.mainWindow())) << "a single click does nothing";
}

// A copy connected to COM7 whose scanner has just been unplugged.
class Unplugged : public App {
protected:
    TavrinoApp app{tillSettings(false)};
    Cable cable;
    HWND button = nullptr;
    // The last moment the open state was still seen: the closed state, and
    // the retry timer started with it, came after.
    ULONGLONG openLastSeenMs = 0;

    void SetUp() override
    {
        app.start();
        ASSERT_TRUE(app.noBoxFor(1500));
        button = tavrinoControl(app, "btnConnect");
        ASSERT_EQ(wintest::windowText(button), texts::Disconnect);
        ASSERT_TRUE(tray.waitFor(app.processId(), NIM_MODIFY, 1, 5000)) << "animating";
        ASSERT_TRUE(unplugAndSeeTheClosedState());
    }
    void TearDown() override { cable.plugIn(); } // the next test needs its cable

    [[nodiscard]] bool unplugAndSeeTheClosedState()
    {
        openLastSeenMs = GetTickCount64();
        cable.unplug();
        const ULONGLONG deadline = GetTickCount64() + 5000;
        for (;;) {
            const ULONGLONG asked = GetTickCount64();
            if (wintest::windowText(button) == texts::Connect) return true;
            openLastSeenMs = asked;
            if (asked > deadline) return false;
            Sleep(20);
        }
    }
};

TEST_F(Unplugged, ShowsTheClosedStateAndComesBackByItself)
{
    TargetWindow target(L"Scan Receiver");
    EXPECT_TRUE(app.noBoxFor(500)) << "no box for a lost port";
    const std::size_t calls = tray.callsOf(app.processId()).size();
    wintest::pumpMessages(3200);
    EXPECT_EQ(tray.callsOf(app.processId()).size(), calls) << "the animation has stopped, and failed retries show nothing";

    cable.plugIn();
    EXPECT_TRUE(wintest::waitForText(button, texts::Disconnect, 3000))
        << "reopened within 3 s";
    EXPECT_TRUE(app.noBoxFor(300));
    Scanner().send("R1\r");
    ASSERT_TRUE(target.waitForCount("keydown", 3));
    EXPECT_EQ(target.codes("keydown"), (std::vector<int>{0x52, 0x31, 0x0D}));
}

TEST_F(Unplugged, AnArrivingPortIsReopenedAtOnce)
{
    // Sent, not posted: the reopen has happened when the broadcast returns.
    // The first retry comes two seconds after the closed state at the
    // earliest; what is seen well before that is the arrival's doing. A
    // plug-in too slow for that proves nothing, and the cable goes round again.
    constexpr ULONGLONG ArrivalOnlyMs = 1500;
    for (int round = 1;; ++round) {
        cable.plugIn();
        const bool closedBefore = wintest::windowText(button) == texts::Connect;
        announcePortArrival(L"COM7");
        const bool reopened = wintest::windowText(button) == texts::Disconnect;
        const ULONGLONG seenAfterMs = GetTickCount64() - openLastSeenMs;
        ASSERT_TRUE(reopened) << "the arrival did not reopen the port";
        if (seenAfterMs < ArrivalOnlyMs) {
            EXPECT_TRUE(closedBefore) << "reopened before the arrival";
            return;
        }
        ASSERT_LT(round, 3) << "the machine was too slow to tell the arrival from the retry: " << seenAfterMs
                            << " ms after the closed state";
        ASSERT_TRUE(unplugAndSeeTheClosedState());
    }
}

TEST_F(Unplugged, AfterTheUsersOwnClickAReturningPortStaysClosed)
{
    PostMessageW(button, BM_CLICK, 0, 0); // the user tries, and is told the port is gone
    const auto box = app.waitForBox();
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->text, texts::cannotConnect("COM7"));
    app.pressOk(*box);

    cable.plugIn();
    announcePortArrival(L"COM7");
    wintest::pumpMessages(4500); // two retry periods
    EXPECT_EQ(wintest::windowText(button), texts::Connect);
}

TEST_F(App, AfterTheUsersDisconnectAnArrivingPortIsNotOpened)
{
    TavrinoApp app(tillSettings(false));
    app.start();
    ASSERT_TRUE(app.noBoxFor(1500));
    HWND button = tavrinoControl(app, "btnConnect");
    PostMessageW(button, BM_CLICK, 0, 0);
    ASSERT_TRUE(wintest::waitForText(button, texts::Connect, 2000));

    announcePortArrival(L"COM7");
    wintest::pumpMessages(2500); // past a retry period
    EXPECT_EQ(wintest::windowText(button), texts::Connect);
}

TEST_F(App, HeldAndSystemKeysOfAScanAreNotPressed)
{
    TargetWindow target(L"Scan Receiver");
    TavrinoApp app(tillSettings(false));
    ASSERT_TRUE(app.startConnected());

    // A card reader's STX and ETX around the data, XON, the Windows key and
    // a comma (Print Screen).
    Scanner().send("\x02" "A\x11" "B\x5B" "C,D\x03\r");

    ASSERT_TRUE(target.waitForCount("keydown", 5));
    wintest::pumpMessages(300);
    EXPECT_EQ(target.codes("keydown"), (std::vector<int>{0x41, 0x42, 0x43, 0x44, 0x0D}));
    EXPECT_EQ(wintest::windowText(tavrinoControl(app, "lblScanString")), "\x02" "A\x11" "B\x5B" "C,D\x03\r");
    for (int key : {VK_LBUTTON, VK_RBUTTON, VK_CANCEL, VK_MBUTTON, VK_XBUTTON1, VK_XBUTTON2, VK_SHIFT, VK_CONTROL,
                    VK_MENU, VK_LSHIFT, VK_RSHIFT, VK_LCONTROL, VK_RCONTROL, VK_LMENU, VK_RMENU, VK_LWIN, VK_RWIN,
                    VK_SNAPSHOT})
        EXPECT_FALSE(GetAsyncKeyState(key) & 0x8000) << "key " << key << " is held";
}

TEST_F(App, TheCloseBoxHidesTheWindowAndRelayingGoesOn)
{
    TargetWindow target(L"Scan Receiver");
    TavrinoApp app(tillSettings(false));
    ASSERT_TRUE(app.startConnected());
    ShowWindow(app.mainWindow(), SW_SHOW);
    SendMessageW(app.mainWindow(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindowVisible(app.mainWindow()));
    EXPECT_FALSE(app.waitForExit(500).has_value());

    Scanner().send("7");
    EXPECT_TRUE(target.waitForCount("keydown", 1));
}

TEST_F(App, ACloseRequestWhileHiddenEndsTheProgramAndRemovesItsIcon)
{
    TavrinoApp app(tillSettings(false));
    app.start();
    ASSERT_TRUE(app.noBoxFor(1500));

    PostMessageW(app.mainWindow(), WM_CLOSE, 0, 0);
    EXPECT_EQ(app.waitForExit(10000), std::optional<DWORD>(0));
    EXPECT_TRUE(tray.waitFor(app.processId(), NIM_DELETE, 1, 1000));
}

TEST_F(App, TheTrayMenusExitEndsTheProgramEvenWithTheWindowShown)
{
    TavrinoApp app;
    ASSERT_TRUE(app.startPastPortWarning());
    ASSERT_TRUE(tray.waitFor(app.processId(), NIM_ADD, 1, 5000));
    ShowWindow(app.mainWindow(), SW_SHOW);

    tray.sendMouse(tray.callsOf(app.processId()).front(), WM_RBUTTONUP);
    HWND menu = wintest::findProcessWindow(app.processId(), L"#32768", 5000);
    ASSERT_NE(menu, nullptr) << "the menu opens on right-button release";
    wintest::pumpMessages(300);
    // The second item: "Завершить программу".
    for (BYTE key : {VK_DOWN, VK_DOWN, VK_RETURN}) {
        keybd_event(key, 0, 0, 0);
        keybd_event(key, 0, KEYEVENTF_KEYUP, 0);
        wintest::pumpMessages(200);
    }
    EXPECT_EQ(app.waitForExit(10000), std::optional<DWORD>(0));
}

TEST_F(App, LogOffIsRefusedWhileShownAndEndsTheProgramWhileHidden)
{
    TavrinoApp app;
    ASSERT_TRUE(app.startPastPortWarning());
    HWND form = app.mainWindow();
    ShowWindow(form, SW_SHOW);
    EXPECT_EQ(SendMessageW(form, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), FALSE);
    EXPECT_FALSE(IsWindowVisible(form));
    EXPECT_EQ(SendMessageW(form, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE);
    SendMessageW(form, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    EXPECT_EQ(app.waitForExit(10000), std::optional<DWORD>(0));
}

TEST_F(App, AnUnsavedChangeIsGoneAfterARestart)
{
    const std::string file = tillSettings(false);
    TavrinoApp first(file);
    first.start();
    ASSERT_TRUE(first.noBoxFor(1500));
    wintest::setWindowText(tavrinoControl(first, "edtAppName"), "changed, not saved");
    PostMessageW(first.mainWindow(), WM_CLOSE, 0, 0);
    ASSERT_EQ(first.waitForExit(10000), std::optional<DWORD>(0));

    TavrinoApp second(file);
    second.start();
    ASSERT_TRUE(second.noBoxFor(1500));
    // Under load the window can be found before its controls hold the settings.
    HWND appName = nullptr;
    wintest::waitFor([&] {
        appName = tavrinoControl(second, "edtAppName");
        return !wintest::windowText(appName).empty();
    }, 10000);
    EXPECT_EQ(wintest::windowText(appName), "scan receiver");
}

TEST_F(App, ALateTaskbarIsWaitedFor)
{
    tray.refuseAdds(true);
    TavrinoApp app(tillSettings(false));
    Scanner().send("X"); // read by nobody while the port is not opened
    {
        // Held open for writing while there is no taskbar: a load would fail with a box.
        platform::win32::UniqueHandle lock(CreateFileW(app.settingsPath().c_str(), GENERIC_WRITE, 0, nullptr,
                                                       OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(lock.valid());
        app.start();
        EXPECT_TRUE(app.noBoxFor(2500)) << "no settings before the icon";
        EXPECT_FALSE(app.waitForExit(0).has_value());
        EXPECT_EQ(pendingBytes(L"\\\\.\\COM7"), "X") << "no port before the icon";
    }
    tray.refuseAdds(false);
    FakeTray::announceTaskbarCreated();
    EXPECT_TRUE(tray.waitFor(app.processId(), NIM_ADD, 1, 3000));
    EXPECT_TRUE(app.noBoxFor(1500));
    EXPECT_EQ(wintest::windowText(tavrinoControl(app, "btnConnect")), texts::Disconnect);
}

TEST_F(App, ASpuriousTaskbarCreatedKeepsTheIconAnimatingAndRemovedAtExit)
{
    TavrinoApp app(tillSettings(false));
    app.start();
    ASSERT_TRUE(tray.waitFor(app.processId(), NIM_ADD, 1, 5000));
    ASSERT_TRUE(tray.waitFor(app.processId(), NIM_MODIFY, 1, 5000)) << "animating";

    FakeTray::announceTaskbarCreated(); // the icon is still there: a second add is refused
    const auto modifies = [&] {
        std::size_t accepted = 0;
        for (const auto& call : tray.callsOf(app.processId()))
            accepted += call.command == NIM_MODIFY && call.accepted;
        return accepted;
    };
    // The refused add is followed by a modify with all of the icon's data;
    // a frame step carries only the picture.
    ASSERT_TRUE(wintest::waitFor([&] {
        for (const auto& call : tray.callsOf(app.processId()))
            if (call.command == NIM_MODIFY && call.accepted && (call.flags & NIF_TIP)) return true;
        return false;
    })) << "brought up to date";
    const std::size_t before = modifies();
    EXPECT_TRUE(tray.waitFor(app.processId(), NIM_MODIFY, before + 2, 5000)) << "still stepping";

    PostMessageW(app.mainWindow(), WM_CLOSE, 0, 0);
    EXPECT_EQ(app.waitForExit(10000), std::optional<DWORD>(0));
    EXPECT_TRUE(tray.waitFor(app.processId(), NIM_DELETE, 1, 1000)) << "removed at exit";
}

// The window by which a running copy is reached.
HWND instanceWindow(const TavrinoApp& app)
{
    return FindWindowW(L"TavrinoInstance", app.executablePath().c_str());
}

TEST_F(App, StartedAgainFromItsFolderTheRunningCopyShowsItsWindow)
{
    TavrinoApp app(tillSettings(false));
    app.start();
    ASSERT_TRUE(app.noBoxFor(1500));
    ASSERT_TRUE(app.waitUntilConnected()) << "the settings were read before the file is held";
    ASSERT_FALSE(IsWindowVisible(app.mainWindow()));
    // Held for writing: a second copy that read it would show a box.
    platform::win32::UniqueHandle lock(CreateFileW(app.settingsPath().c_str(), GENERIC_WRITE, 0, nullptr,
                                                   OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(lock.valid());

    std::wstring otherCase = app.executablePath();
    CharUpperW(otherCase.data());
    for (const std::wstring& path : {app.executablePath(), otherCase}) {
        ShowWindow(app.mainWindow(), SW_HIDE);
        EXPECT_EQ(wintest::runToExit(path, 15000), std::optional<DWORD>(0));
        EXPECT_TRUE(wintest::waitFor([&] { return IsWindowVisible(app.mainWindow()) != FALSE; }));
    }
    EXPECT_TRUE(app.noBoxFor(300));
    EXPECT_EQ(tray.callsOf(app.processId()).size(), tray.calls().size()) << "one icon, of the first copy";
    EXPECT_EQ(wintest::windowText(tavrinoControl(app, "btnConnect")), texts::Disconnect);
}

TEST_F(App, CopiesInTwoFoldersRunSideBySideEachWithItsPort)
{
    TargetWindow first(L"Scan Receiver");
    TargetWindow second(L"Second Receiver");
    TavrinoApp one(tillSettings(false));
    TavrinoApp two(tillSettings(false, 10, "COM5", "second receiver"));
    one.start();
    two.start();
    ASSERT_TRUE(one.noBoxFor(1500));
    ASSERT_TRUE(two.noBoxFor(300));
    // The open purges what came before it.
    EXPECT_TRUE(one.waitUntilConnected());
    EXPECT_TRUE(two.waitUntilConnected());

    Scanner(L"\\\\.\\COM8").send("1\r");
    ASSERT_TRUE(first.waitForCount("keydown", 2));
    Scanner(L"\\\\.\\COM6").send("2\r");
    ASSERT_TRUE(second.waitForCount("keydown", 2));
    wintest::pumpMessages(200);
    EXPECT_EQ(first.codes("keydown"), (std::vector<int>{0x31, 0x0D}));
    EXPECT_EQ(second.codes("keydown"), (std::vector<int>{0x32, 0x0D}));
}

TEST_F(App, WmCloseToItsInstanceWindowEndsItAsTheMenusExitDoes)
{
    TavrinoApp app(tillSettings(false));
    app.start();
    ASSERT_TRUE(app.noBoxFor(1500));
    ShowWindow(app.mainWindow(), SW_SHOW); // a close of the shown window would only hide it
    HWND instance = instanceWindow(app);
    ASSERT_NE(instance, nullptr);

    SendMessageW(instance, WM_CLOSE, 0, 0);

    EXPECT_EQ(app.waitForExit(10000), std::optional<DWORD>(0));
    EXPECT_TRUE(tray.waitFor(app.processId(), NIM_DELETE, 1, 1000));
}

} // namespace
