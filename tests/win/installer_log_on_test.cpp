// Starting at log-on: the Startup shortcut starts Tavrino with "/logon", and
// such a start, meeting a copy that runs already (a till that also starts
// it from a task), ends without showing that copy's window, which would
// otherwise stay in front and make every scan refused. A start by hand still
// opens the window.
#include "tests/win/installer_fixture.h"

namespace {

using namespace wintest;

class LogOn : public InstallerTest {
protected:
    const std::wstring exe = defaultFolder + L"\\Tavrino.exe";

    // Starts what the shortcut starts, with its arguments, as Explorer does
    // at log-on, and waits for that process to end (Wine's ShellExecuteEx
    // hands back no process for a .lnk).
    static std::optional<DWORD> startAndWait(const std::wstring& link)
    {
        const std::wstring arguments = shortcutArguments(link);
        return runAndWait(L"\"" + shortcutTarget(link) + L"\"" + (arguments.empty() ? L"" : L" " + arguments), 20000);
    }
};

TEST_F(LogOn, TheStartupShortcutSaysSo)
{
    ASSERT_EQ(install(L"/S " + tillPrm()), std::optional<DWORD>(0));

    EXPECT_EQ(shortcutTarget(startupLink), exe);
    EXPECT_EQ(shortcutArguments(startupLink), L"/logon");
    EXPECT_EQ(shortcutArguments(menuLink), L"") << "a start from the menu opens the window";
}

TEST_F(LogOn, ASecondStartLeavesTheRunningCopysWindowHiddenAndItRelays)
{
    ASSERT_EQ(install(L"/S " + tillPrm()), std::optional<DWORD>(0));
    HWND form = connectedForm(defaultFolder);
    ASSERT_NE(form, nullptr);
    const DWORD running = processOf(instanceWindow(exe, 0));

    EXPECT_EQ(startAndWait(startupLink), std::optional<DWORD>(0));

    // A show request would have been handled within moments.
    Sleep(2000);
    EXPECT_FALSE(IsWindowVisible(form));
    EXPECT_EQ(processOf(instanceWindow(exe, 0)), running) << "the first copy runs on";
    expectRelaysAScan();
}

TEST_F(LogOn, AStartByHandStillOpensTheWindow)
{
    ASSERT_EQ(install(L"/S " + tillPrm()), std::optional<DWORD>(0));
    HWND form = connectedForm(defaultFolder);
    ASSERT_NE(form, nullptr);

    EXPECT_EQ(startAndWait(menuLink), std::optional<DWORD>(0));

    const ULONGLONG deadline = GetTickCount64() + 10000;
    while (!IsWindowVisible(form) && GetTickCount64() < deadline) Sleep(50);
    EXPECT_TRUE(IsWindowVisible(form));
}

} // namespace
