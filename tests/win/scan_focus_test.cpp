// A dialog that comes to the front while a scan is typed takes none of its
// keys: Windows' foreground and focus, asked before every key, stop it.
#include "platform/win32/desktop.h"
#include "relay/received_data_relay.h"
#include "tests/win/fixed_settings.h"
#include "tests/win/target_process.h"
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

struct Balloons final : platform::Notifier {
    std::vector<std::string> texts;
    void warn(const std::string&, const std::string& text) override { texts.push_back(text); }
    void inform(const std::string&, const std::string& text) override { texts.push_back(text); }
};

// "Сканированный текст передан не полностью (очистите поле ввода): во время
// ввода сменилось окно, принимающее ввод. Отсканируйте ещё раз."
const std::string FocusChanged =
    "\xD1\xEA\xE0\xED\xE8\xF0\xEE\xE2\xE0\xED\xED\xFB\xE9 \xF2\xE5\xEA\xF1\xF2 \xEF\xE5\xF0\xE5\xE4"
    "\xE0\xED \xED\xE5 \xEF\xEE\xEB\xED\xEE\xF1\xF2\xFC\xFE (\xEE\xF7\xE8\xF1\xF2\xE8\xF2\xE5 \xEF"
    "\xEE\xEB\xE5 \xE2\xE2\xEE\xE4\xE0): \xE2\xEE \xE2\xF0\xE5\xEC\xFF \xE2\xE2\xEE\xE4\xE0 \xF1\xEC"
    "\xE5\xED\xE8\xEB\xEE\xF1\xFC \xEE\xEA\xED\xEE, \xEF\xF0\xE8\xED\xE8\xEC\xE0\xFE\xF9\xE5\xE5 \xE2"
    "\xE2\xEE\xE4. \xCE\xF2\xF1\xEA\xE0\xED\xE8\xF0\xF3\xE9\xF2\xE5 \xE5\xF9\xB8 \xF0\xE0\xE7.";

TEST(ScanFocus, ADialogThatComesForwardMidScanTakesNoKeyOfIt)
{
    wintest::TargetWindow till(L"Scan Focus Till");
    wintest::TargetWindow dialog(L"Scan Focus Dialog");
    wintest::FixedSettings settings;
    settings.activate = true;
    settings.title = "Scan Focus Till";
    settings.delayMs = 50;
    wintest::NoStatus status;
    Balloons balloons;
    relay::DroppedScanNotice notice(balloons);
    platform::win32::Win32Desktop desktop;
    relay::ScanRelay relay(settings, status, desktop, notice);

    // The dialog comes forward once the till has taken three keys.
    std::thread popUp([&] {
        if (till.waitForCount("keydown", 3, 10000)) SetForegroundWindow(dialog.window());
    });
    const std::string scan = "ABCDEFGHIJKLMNOPQRST\r";
    relay.received(reinterpret_cast<const std::uint8_t*>(scan.data()), static_cast<std::uint32_t>(scan.size()));
    popUp.join();
    wintest::pumpMessages(300);

    EXPECT_GE(till.codes("keydown").size(), 3u);
    EXPECT_LT(till.codes("keydown").size(), scan.size());
    EXPECT_TRUE(dialog.codes("keydown").empty()) << dialog.codes("keydown").size() << " keys reached the dialog";
    EXPECT_EQ(balloons.texts, std::vector<std::string>{FocusChanged});
}

} // namespace
