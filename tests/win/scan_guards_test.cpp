// Scans that Tavrino must not type, seen on the whole program: with its own
// settings window in front, a scan ending in CR would press the focused
// "Отключить". Runs with COM7 and COM8 joined by a virtual cable
// (with_serial_pair.sh); the test plays the scanner on COM8.
#include "tests/win/expected_texts.h"
#include "tests/win/fake_tray.h"
#include "tests/win/target_process.h"
#include "tests/win/tavrino_app.h"
#include "tests/win/till_settings.h"
#include <gtest/gtest.h>

namespace {

namespace texts = wintest::texts;
using wintest::Scanner;
using wintest::TavrinoApp;

// "Сканированный текст не передан: на переднем плане окно или меню Tavrino.
// Закройте его и отсканируйте ещё раз."
const std::wstring OwnWindowBalloon =
    L"\u0421\u043A\u0430\u043D\u0438\u0440\u043E\u0432\u0430\u043D\u043D\u044B\u0439 \u0442\u0435\u043A\u0441\u0442 "
    L"\u043D\u0435 \u043F\u0435\u0440\u0435\u0434\u0430\u043D: \u043D\u0430 \u043F\u0435\u0440\u0435\u0434\u043D"
    L"\u0435\u043C \u043F\u043B\u0430\u043D\u0435 \u043E\u043A\u043D\u043E \u0438\u043B\u0438 \u043C\u0435\u043D"
    L"\u044E Tavrino. \u0417\u0430\u043A\u0440\u043E\u0439\u0442\u0435 \u0435\u0433\u043E \u0438 \u043E\u0442\u0441"
    L"\u043A\u0430\u043D\u0438\u0440\u0443\u0439\u0442\u0435 \u0435\u0449\u0451 \u0440\u0430\u0437.";

// The texts of the balloons the process showed.
std::vector<std::wstring> balloons(const wintest::FakeTray& tray, DWORD processId)
{
    std::vector<std::wstring> shown;
    for (const auto& call : tray.callsOf(processId))
        if (call.flags & NIF_INFO) shown.push_back(call.info);
    return shown;
}

TEST(ScanGuards, AScanWithTheSettingsWindowInFrontLeavesThePortOpenAndTypesNothing)
{
    wintest::FakeTray tray;
    wintest::TargetWindow till(L"Scan Receiver");
    // Activation on, but of a window that does not exist: the focus stays
    // where the technician left it.
    TavrinoApp app(wintest::tillSettings(false, 10, "COM7", "no such till"));
    ASSERT_TRUE(app.startConnected());
    ASSERT_TRUE(tray.waitFor(app.processId(), NIM_ADD, 1, 5000));
    tray.sendMouse(tray.callsOf(app.processId()).front(), WM_LBUTTONDBLCLK);
    ASSERT_TRUE(wintest::waitFor([&] { return GetForegroundWindow() == app.mainWindow(); }));

    // The technician disconnects and connects again: the focus stays on the
    // button, which reads "Отключить" once more.
    const HWND button = app.control("btnConnect");
    PostMessageW(button, BM_CLICK, 0, 0);
    ASSERT_TRUE(wintest::waitForText(button, texts::Connect, 5000));
    PostMessageW(button, BM_CLICK, 0, 0);
    ASSERT_TRUE(wintest::waitForText(button, texts::Disconnect, 5000));
    ASSERT_EQ(wintest::focusOf(app.mainWindow()), button);

    Scanner scanner;
    scanner.send("1\r");
    ASSERT_TRUE(wintest::waitForText(app.control("lblScanString"), "1\r", 5000)) << "the status line shows it";
    wintest::waitFor([&] { return !balloons(tray, app.processId()).empty(); });
    EXPECT_EQ(balloons(tray, app.processId()), std::vector<std::wstring>{OwnWindowBalloon});
    EXPECT_EQ(wintest::windowText(button), texts::Disconnect) << "the CR pressed the button";
    EXPECT_TRUE(till.codes("keydown").empty());

    // Hidden again, Tavrino types the next scan into the till: the port
    // stayed open.
    ShowWindow(app.mainWindow(), SW_HIDE);
    SetForegroundWindow(till.window());
    ASSERT_TRUE(wintest::waitFor([&] { return GetForegroundWindow() == till.window(); }));
    scanner.send("2");
    EXPECT_TRUE(till.waitForCount("keydown", 1));
    EXPECT_EQ(till.codes("keydown"), std::vector<int>{0x32});
}

// Two Downs and Enter choose the menu's "Завершить программу": a scan is
// no click in the tray menu, which the poll reaches while it is open.
TEST(ScanGuards, AScanWhileTheTrayMenuIsOpenChoosesNothingFromIt)
{
    wintest::FakeTray tray;
    TavrinoApp app(wintest::tillSettings(false, 10, "COM7", "no such till"));
    ASSERT_TRUE(app.startConnected());
    ASSERT_TRUE(tray.waitFor(app.processId(), NIM_ADD, 1, 5000));
    tray.sendMouse(tray.callsOf(app.processId()).front(), WM_RBUTTONUP);
    ASSERT_NE(wintest::findProcessWindow(app.processId(), L"#32768", 5000), nullptr) << "no menu";

    Scanner().send("((\r");
    wintest::waitFor([&] { return !balloons(tray, app.processId()).empty(); });
    EXPECT_EQ(balloons(tray, app.processId()), std::vector<std::wstring>{OwnWindowBalloon});
    EXPECT_FALSE(app.waitForExit(1000).has_value()) << "the scan ended the program";
    EXPECT_EQ(wintest::windowText(app.control("btnConnect")), texts::Disconnect);
}

} // namespace
