// The unmodified Tavrino.exe from start to exit: hidden start, automatic
// connect, typing scans, the tray icon, hiding instead of closing, the ways
// out. Runs with COM7 and COM8 joined by a virtual cable (with_serial_pair.sh);
// the test plays the scanner on COM8.
#include "relay/link_texts.h"
#include "tests/win/fake_tray.h"
#include "tests/win/target_process.h"
#include "tests/win/tavrino_app.h"
#include <commctrl.h>
#include <gtest/gtest.h>

namespace {

using wintest::FakeTray;
using wintest::TavrinoApp;
using wintest::TargetWindow;

constexpr char TargetTitle[] = "Scan Receiver";

// Settings file of a program that connects to COM7 and types into the target.
std::string settingsFile(bool maximize, int delay = 10)
{
    std::string file = "\xC7\xE0\xE3\xEE\xEB\xEE\xE2\xEE\xEA \xE0\xEA\xF2\xE8\xE2\xE8\xE7\xE8\xF0\xF3\xE5"
                       "\xEC\xEE\xE3\xEE \xEF\xF0\xE8\xEB\xEE\xE6\xE5\xED\xE8\xFF=scan receiver\r\n"
                       "\xC0\xEA\xF2\xE8\xE2\xE8\xE7\xE8\xF0\xEE\xE2\xE0\xF2\xFC \xEF\xF0\xE8\xEB\xEE"
                       "\xE6\xE5\xED\xE8\xE5=\xE4\xE0\r\n";
    if (maximize)
        file += "\xCC\xE0\xEA\xF1\xE8\xEC\xE8\xE7\xE8\xF0\xEE\xE2\xE0\xF2\xFC \xEF\xF0\xE8\xEB\xEE\xE6"
                "\xE5\xED\xE8\xE5=\xC4\xC0\r\n";
    file += "ComPort=COM7\r\nBaudRate=9600\r\n\xC7\xE0\xE4\xE5\xF0\xE6\xEA\xE0=" + std::to_string(delay) + "\r\n";
    return file;
}

// The scanner's end of the cable.
class Scanner {
public:
    explicit Scanner(const wchar_t* device = L"\\\\.\\COM8")
        : port_(CreateFileW(device, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr))
    {
    }
    bool opened() const { return port_.valid(); }
    void send(const std::string& bytes) const
    {
        DWORD written = 0;
        WriteFile(port_.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    }

private:
    platform::win32::UniqueHandle port_;
};

bool portOpens(const wchar_t* device)
{
    return Scanner(device).opened();
}

// What waits unread on a port, with a short read timeout.
std::string pendingBytes(const wchar_t* device)
{
    platform::win32::UniqueHandle port(
        CreateFileW(device, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    COMMTIMEOUTS timeouts{};
    timeouts.ReadTotalTimeoutConstant = 500;
    SetCommTimeouts(port.get(), &timeouts);
    char buffer[64];
    DWORD read = 0;
    ReadFile(port.get(), buffer, sizeof(buffer), &read, nullptr);
    return std::string(buffer, read);
}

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
    EXPECT_EQ(box->caption, relay::texts::Error);
    EXPECT_EQ(box->text, std::string(relay::texts::CannotConnectToPort) + "\"\".\r\n" +
                             relay::texts::PortBusyOrWrongParameters);
    EXPECT_FALSE(IsWindowVisible(app.mainWindow()));
    app.pressOk(*box);

    EXPECT_FALSE(app.waitForExit(1000).has_value()) << "stays resident";
    EXPECT_EQ(wintest::windowText(tavrinoControl(app, "btnConnect")), relay::texts::Connect);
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
    TavrinoApp app(settingsFile(GetParam().maximize));
    app.start();
    ASSERT_NE(app.mainWindow(), nullptr);
    EXPECT_TRUE(app.noBoxFor(1500));
    EXPECT_FALSE(IsWindowVisible(app.mainWindow()));
    ASSERT_TRUE(app.waitUntilConnected()); // the open purges what came before it
    EXPECT_EQ(wintest::windowText(tavrinoControl(app, "btnConnect")), relay::texts::Disconnect);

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

TEST_F(App, ADelayChangedInTheWindowAppliesFromTheNextChunk)
{
    TargetWindow target(L"Scan Receiver");
    TavrinoApp app(settingsFile(false, 10));
    app.start();
    ASSERT_TRUE(app.noBoxFor(1500));
    ASSERT_TRUE(app.waitUntilConnected()); // the open purges what came before it
    Scanner scanner;
    scanner.send("AB");
    ASSERT_TRUE(target.waitForCount("keydown", 2));
    SendMessageW(tavrinoControl(app, "udDelay"), UDM_SETPOS32, 0, 200);
    scanner.send("CD");
    ASSERT_TRUE(target.waitForCount("keydown", 4));

    std::vector<long long> times;
    for (const auto& event : target.events())
        if (event.name == "keydown") times.push_back(event.microseconds);
    EXPECT_LT(times[1] - times[0], 150000) << "10 ms between A and B";
    EXPECT_GE(times[3] - times[2], 195000) << "200 ms between C and D";
}

TEST_F(App, TrayIconAnimatesWhileConnectedAndShowsFrameZeroAfterDisconnect)
{
    TavrinoApp app(settingsFile(false));
    app.start();
    ASSERT_TRUE(tray.waitFor(app.processId(), NIM_ADD, 1, 5000));
    ASSERT_TRUE(tray.waitFor(app.processId(), NIM_MODIFY, 3, 8000)) << "a step every 1.5 s";
    PostMessageW(tavrinoControl(app, "btnConnect"), BM_CLICK, 0, 0);
    wintest::pumpMessages(500);
    EXPECT_EQ(wintest::windowText(tavrinoControl(app, "btnConnect")), relay::texts::Connect);

    std::vector<std::vector<unsigned char>> shown;
    for (const auto& call : tray.callsOf(app.processId())) shown.push_back(call.icon);
    ASSERT_GE(shown.size(), 4u);
    const auto& still = shown[0];
    const auto& frame1 = shown[1]; // the first step shows image 1
    const auto& frame0 = shown[2];
    EXPECT_NE(frame1, still);
    EXPECT_NE(frame0, frame1);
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

    FakeTray::announceTaskbarCreated();
    EXPECT_TRUE(tray.waitFor(app.processId(), NIM_ADD, 2, 5000));

    // The first time it opens in the middle of the screen, later where it was.
    tray.sendMouse(tray.callsOf(app.processId()).front(), WM_LBUTTONDBLCLK);
    wintest::pumpMessages(500);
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
        wintest::pumpMessages(500);
        EXPECT_TRUE(IsWindowVisible(app.mainWindow())) << "mouse message " << click;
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

// The cable's end pulled out, as with an unplugged USB adapter.
void cutTheCable()
{
    char linuxPath[MAX_PATH] = {};
    ASSERT_GT(GetEnvironmentVariableA("TAVRINO_CABLE_CUT", linuxPath, MAX_PATH), 0u)
        << "run under with_serial_pair.sh";
    std::string path = std::string("Z:") + linuxPath;
    for (char& c : path)
        if (c == '/') c = '\\';
    platform::win32::UniqueHandle flag(
        CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
    ASSERT_TRUE(flag.valid());
    flag.reset();
    // The file goes once a new cable is in place.
    for (int i = 0; i < 100 && GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; ++i) Sleep(100);
}

TEST_F(App, AnUnpluggedPortShowsTheClosedStateAndCanBeOpenedAgain)
{
    TavrinoApp app(settingsFile(false));
    app.start();
    ASSERT_TRUE(app.noBoxFor(1500));
    HWND button = tavrinoControl(app, "btnConnect");
    ASSERT_EQ(wintest::windowText(button), relay::texts::Disconnect);
    ASSERT_TRUE(tray.waitFor(app.processId(), NIM_MODIFY, 1, 5000)) << "animating";

    cutTheCable();

    EXPECT_EQ(wintest::windowText(button), relay::texts::Connect);
    EXPECT_TRUE(app.noBoxFor(500)) << "no box for a lost port";
    const std::size_t calls = tray.callsOf(app.processId()).size();
    wintest::pumpMessages(3200);
    EXPECT_EQ(tray.callsOf(app.processId()).size(), calls) << "the animation has stopped";

    PostMessageW(button, BM_CLICK, 0, 0);
    EXPECT_TRUE(app.noBoxFor(1000));
    EXPECT_EQ(wintest::windowText(button), relay::texts::Disconnect) << "the new cable opens";
}

TEST_F(App, TheCloseBoxHidesTheWindowAndRelayingGoesOn)
{
    TargetWindow target(L"Scan Receiver");
    TavrinoApp app(settingsFile(false));
    app.start();
    ASSERT_TRUE(app.noBoxFor(1500));
    ASSERT_TRUE(app.waitUntilConnected()); // the open purges what came before it
    ShowWindow(app.mainWindow(), SW_SHOW);
    SendMessageW(app.mainWindow(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindowVisible(app.mainWindow()));
    EXPECT_FALSE(app.waitForExit(500).has_value());

    Scanner().send("7");
    EXPECT_TRUE(target.waitForCount("keydown", 1));
}

TEST_F(App, ACloseRequestWhileHiddenEndsTheProgramAndFreesThePort)
{
    TavrinoApp app(settingsFile(false));
    app.start();
    ASSERT_TRUE(app.noBoxFor(1500));

    PostMessageW(app.mainWindow(), WM_CLOSE, 0, 0);
    EXPECT_EQ(app.waitForExit(10000), std::optional<DWORD>(0));
    EXPECT_TRUE(portOpens(L"\\\\.\\COM7")) << "free again at once";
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
    const std::string file = settingsFile(false);
    TavrinoApp first(file);
    first.start();
    ASSERT_TRUE(first.noBoxFor(1500));
    wintest::setWindowText(tavrinoControl(first, "edtAppName"), "changed, not saved");
    PostMessageW(first.mainWindow(), WM_CLOSE, 0, 0);
    ASSERT_EQ(first.waitForExit(10000), std::optional<DWORD>(0));

    TavrinoApp second(file);
    second.start();
    ASSERT_TRUE(second.noBoxFor(1500));
    EXPECT_EQ(wintest::windowText(tavrinoControl(second, "edtAppName")), "scan receiver");
}

TEST_F(App, ALateTaskbarIsWaitedFor)
{
    tray.refuseAdds(true);
    TavrinoApp app(settingsFile(false));
    {
        // Held open for writing while there is no taskbar: a load would fail with a box.
        platform::win32::UniqueHandle lock(CreateFileW(app.settingsPath().c_str(), GENERIC_WRITE, 0, nullptr,
                                                       OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(lock.valid());
        app.start();
        EXPECT_TRUE(app.noBoxFor(2500)) << "no settings before the icon";
        EXPECT_FALSE(app.waitForExit(0).has_value());
        EXPECT_TRUE(portOpens(L"\\\\.\\COM7")) << "no port before the icon";
    }
    tray.refuseAdds(false);
    FakeTray::announceTaskbarCreated();
    EXPECT_TRUE(tray.waitFor(app.processId(), NIM_ADD, 1, 3000));
    EXPECT_TRUE(app.noBoxFor(1500));
    EXPECT_EQ(wintest::windowText(tavrinoControl(app, "btnConnect")), relay::texts::Disconnect);
}

TEST_F(App, ATrayIconThatCannotBeAddedEndsTheProgramBeforeSettingsOrPort)
{
    tray.refuseAdds(true);
    TavrinoApp app(settingsFile(false));
    // Held open for writing: a load would fail with a box of its own.
    platform::win32::UniqueHandle lock(CreateFileW(app.settingsPath().c_str(), GENERIC_WRITE, 0, nullptr,
                                                   OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(lock.valid());
    Scanner().send("X"); // read by nobody if the port is never opened
    app.start();

    const auto box = app.waitForBox(45000); // after the retry bound of about half a minute
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->caption, "Application Error");
    EXPECT_NE(box->text.find("Cannot create shell notification icon"), std::string::npos) << box->text;
    app.pressOk(*box);
    EXPECT_EQ(app.waitForExit(5000), std::optional<DWORD>(1));
    EXPECT_EQ(pendingBytes(L"\\\\.\\COM7"), "X");
}

} // namespace
