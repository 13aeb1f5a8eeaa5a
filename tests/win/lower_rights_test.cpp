// An elevated Tavrino and the messages that reach it from processes of
// lower rights. Wine has no integrity levels, so the filter is a stand-in
// that refuses as Windows' UIPI does: a registered or WM_APP message from
// below is dropped unless the receiving window let it through.
#include "platform/win32/message_filter.h"
#include "shell/win32/pictures.h"
#include "shell/win32/single_instance.h"
#include "shell/win32/tray_icon.h"
#include "tests/win/fake_tray.h"
#include "tests/win/target_process.h"
#include <gtest/gtest.h>
#include <set>
#include <utility>

namespace {

class Uipi final : public platform::win32::MessageFilter {
public:
    void allowFromLowerRights(HWND window, UINT message) override { allowed.insert({window, message}); }

    // Posts as a process of lower rights would; false when Windows drops it.
    bool postFromBelow(HWND window, UINT message) const
    {
        if (allowed.count({window, message}) == 0) return false;
        return PostMessageW(window, message, 0, 0) != FALSE;
    }

    std::set<std::pair<HWND, UINT>> allowed;
};

const UINT TaskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
constexpr UINT ShowSettingsMessage = WM_APP + 1;

TEST(LowerRights, TheTaskbarComingBackIsHeardAndTheIconAddedAgain)
{
    wintest::FakeTray tray;
    Uipi uipi;
    shell::TrayIcon icon("Tavrino", shell::pictures::trayPictures, uipi);
    ASSERT_TRUE(icon.add());
    const std::size_t before = tray.callsOf(GetCurrentProcessId()).size();

    // Explorer restarted: its broadcast comes from normal rights.
    ASSERT_TRUE(uipi.postFromBelow(icon.handle(), TaskbarCreated)) << "dropped";
    EXPECT_TRUE(wintest::waitFor([&] { return tray.callsOf(GetCurrentProcessId()).size() > before; }, 3000));
    EXPECT_EQ(uipi.allowed, (std::set<std::pair<HWND, UINT>>{{icon.handle(), TaskbarCreated}})) << "that one only";
}

TEST(LowerRights, ALaterCopyAndAnInstallerReachTheInstanceWindow)
{
    Uipi uipi;
    shell::SingleInstance instance(wintest::programDirectory() + L"lower rights test.exe");
    bool shown = false, ended = false;
    const auto window = instance.listen([&] { shown = true; }, [&] { ended = true; }, uipi);

    ASSERT_TRUE(uipi.postFromBelow(window->handle(), ShowSettingsMessage)) << "the show request is dropped";
    EXPECT_TRUE(wintest::waitFor([&] { return shown; }, 3000));
    ASSERT_TRUE(uipi.postFromBelow(window->handle(), WM_CLOSE)) << "the close request is dropped";
    EXPECT_TRUE(wintest::waitFor([&] { return ended; }, 3000));
    // The installer's end request, which it can take back (WM_APP + 2).
    EXPECT_EQ(uipi.allowed, (std::set<std::pair<HWND, UINT>>{{window->handle(), ShowSettingsMessage},
                                                            {window->handle(), WM_CLOSE},
                                                            {window->handle(), WM_APP + 2}}))
        << "those three only";
}

} // namespace
