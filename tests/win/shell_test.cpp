// Parts of the shell that are easiest to see from inside the process: the
// default error report and the bounded wait for the notification area.
#include "shell/MainForm.h"
#include "shell/application.h"
#include "tests/win/fake_tray.h"
#include "tests/win/tavrino_app.h"
#include <gtest/gtest.h>
#include <future>

namespace {

struct SeenBox {
    std::string caption;
    std::string text;
    HICON icon = nullptr;
    int buttons = 0;
};

// Waits on another thread for this process's message box, reads it and
// presses OK.
std::future<SeenBox> answerNextBox()
{
    return std::async(std::launch::async, [] {
        SeenBox seen;
        HWND box = wintest::findProcessWindow(GetCurrentProcessId(), L"#32770", 10000);
        if (box == nullptr) return seen;
        seen.caption = wintest::windowText(box);
        seen.text = wintest::windowText(GetDlgItem(box, 0xFFFF));
        for (const auto& child : wintest::children(box)) {
            if (child.className == L"Static" && (child.style & SS_TYPEMASK) == SS_ICON)
                seen.icon = reinterpret_cast<HICON>(SendMessageW(child.handle, STM_GETICON, 0, 0));
            if (child.className == L"Button") ++seen.buttons;
        }
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        return seen;
    });
}

struct ReportCase {
    std::string message;
    std::string shown;
};

void PrintTo(const ReportCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.message); }

class ExceptionReport : public ::testing::TestWithParam<ReportCase> {};

TEST_P(ExceptionReport, ShowsTheTextWithAFullStopAnErrorIconAndOk)
{
    shell::application::setTitle("Tavrino");
    auto seen = answerNextBox();
    shell::application::guarded([] { throw std::runtime_error(GetParam().message); });
    const SeenBox box = seen.get();

    EXPECT_EQ(box.caption, "Tavrino");
    EXPECT_EQ(box.text, GetParam().shown);
    EXPECT_EQ(box.icon, LoadIconW(nullptr, IDI_HAND));
    EXPECT_EQ(box.buttons, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ExceptionReport,
    ::testing::Values(ReportCase{"Disk full", "Disk full."}, ReportCase{"Already ends.", "Already ends."},
                      // "Нет места" in Windows-1251
                      ReportCase{"\xCD\xE5\xF2 \xEC\xE5\xF1\xF2\xE0", "\xCD\xE5\xF2 \xEC\xE5\xF1\xF2\xE0."}));

TEST(TrayRetry, GivesUpAfterItsBoundWhenTheTaskbarNeverTakesTheIcon)
{
    wintest::FakeTray tray;
    tray.refuseAdds(true);
    shell::StartupOptions options;
    options.trayRetryBound = std::chrono::milliseconds(1500);

    EXPECT_THROW(shell::TfrmTavrino form(options), shell::TrayIconError);
    EXPECT_GE(tray.callsOf(GetCurrentProcessId()).size(), 2u) << "it tried more than once";
}

} // namespace
