// The scanner's port over months at a till: Windows says it is gone while
// it is open, or the adapter comes back in another USB socket under another
// number. The unmodified Tavrino.exe, with COM7 to COM8 and COM5 to COM6
// joined by virtual cables (with_serial_pair.sh); the test plays the
// scanner on COM8.
#include "tests/win/expected_texts.h"
#include "tests/win/fake_tray.h"
#include "tests/win/port_events.h"
#include "tests/win/target_process.h"
#include "tests/win/tavrino_app.h"
#include "tests/win/till_settings.h"
#include <gtest/gtest.h>

namespace {

namespace texts = wintest::texts;
using wintest::Scanner;

// A copy connected to COM7 that types into "Scan Receiver".
class Ports : public ::testing::Test {
protected:
    wintest::FakeTray tray;
    wintest::TargetWindow target{L"Scan Receiver"};
    wintest::TavrinoApp app{wintest::tillSettings(false)};
    wintest::Cable cable;
    HWND button = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(app.startConnected());
        button = app.control("btnConnect");
    }
    void TearDown() override { cable.plugIn(); } // the next test needs its cable

    std::vector<wintest::TrayCall> balloons() const
    {
        std::vector<wintest::TrayCall> shown;
        for (const auto& call : tray.callsOf(app.processId()))
            if (call.accepted && (call.flags & NIF_INFO)) shown.push_back(call);
        return shown;
    }
};

TEST_F(Ports, TheOpenPortsRemovalIsALossAtOnceAndItIsReopenedQuietly)
{
    wintest::announcePortRemoval(L"COM5");
    EXPECT_EQ(wintest::windowText(button), texts::Disconnect) << "another port's removal";

    // Some drivers keep answering on a removed device: the notice alone counts.
    wintest::announcePortRemoval(L"com7");
    EXPECT_EQ(wintest::windowText(button), texts::Connect) << "closed by the time the notice returns";

    // The cable here is still in: the quiet retry opens it again.
    EXPECT_TRUE(wintest::waitForText(button, texts::Disconnect, 4000));
    EXPECT_TRUE(app.noBoxFor(300));
    Scanner().send("R\r");
    ASSERT_TRUE(target.waitForCount("keydown", 2));
    EXPECT_EQ(target.codes("keydown"), (std::vector<int>{0x52, 0x0D}));
}

TEST_F(Ports, AnotherPortArrivingWhileTheScannerIsGoneIsNamedOnceAndNeverOpened)
{
    cable.unplug();
    ASSERT_TRUE(wintest::waitForText(button, texts::Connect, 5000));
    Scanner(L"\\\\.\\COM6").send("Z"); // waits on COM5 as long as nobody opens it

    // Sent, not posted: each arrival's retry has run when its broadcast returns.
    wintest::announcePortArrival(L"COM5");
    wintest::announcePortArrival(L"COM5");

    const auto shown = balloons();
    ASSERT_EQ(shown.size(), 1u) << "told once";
    EXPECT_EQ(shown[0].infoTitle, L"Tavrino");
    // "Сканер не найден на порту COM7. Появился порт COM5: выберите его в настройках Tavrino."
    EXPECT_EQ(shown[0].info,
              L"\u0421\u043A\u0430\u043D\u0435\u0440 \u043D\u0435 \u043D\u0430\u0439\u0434\u0435\u043D "
              L"\u043D\u0430 \u043F\u043E\u0440\u0442\u0443 COM7. \u041F\u043E\u044F\u0432\u0438\u043B\u0441\u044F "
              L"\u043F\u043E\u0440\u0442 COM5: \u0432\u044B\u0431\u0435\u0440\u0438\u0442\u0435 \u0435\u0433\u043E "
              L"\u0432 \u043D\u0430\u0441\u0442\u0440\u043E\u0439\u043A\u0430\u0445 Tavrino.");
    EXPECT_EQ(shown[0].infoFlags & NIIF_ICON_MASK, static_cast<DWORD>(NIIF_INFO));
    EXPECT_EQ(wintest::windowText(button), texts::Connect);

    // The scanner's own port still comes back by itself, at the timer's
    // retry, and that retry too leaves COM5 alone and says nothing more.
    cable.plugIn();
    EXPECT_TRUE(wintest::waitForText(button, texts::Disconnect, 4000));
    EXPECT_EQ(balloons().size(), 1u) << "told once, also past the retry";
    EXPECT_EQ(wintest::pendingBytes(L"\\\\.\\COM5"), "Z") << "COM5 was never opened";
}

} // namespace
