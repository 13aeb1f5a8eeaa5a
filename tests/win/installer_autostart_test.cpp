// Starting at log-on across upgrades: an upgrade keeps the choice of the
// install before (its Startup shortcut there or not), /AUTOSTART and
// /NOAUTOSTART override it (/NOAUTOSTART wins when both are given), and a
// first install starts at log-on.
#include "tests/win/installer_fixture.h"
#include "platform/win32/text.h"

namespace {

using namespace wintest;

// "Запускать Tavrino при входе в систему"
constexpr char AutostartText[] = "\xC7\xE0\xEF\xF3\xF1\xEA\xE0\xF2\xFC Tavrino \xEF\xF0\xE8 \xE2\xF5\xEE\xE4\xE5 \xE2 "
                                 "\xF1\xE8\xF1\xF2\xE5\xEC\xF3";

struct AutostartCase {
    const char* name;
    const wchar_t* firstInstall;
    bool shortcutRemovedByHand; // as a till that starts Tavrino from a scheduled task
    const wchar_t* upgrade;     // /D= in it names the folder
    const wchar_t* upgradeFolder;
    bool startsAtLogOn;
};

void PrintTo(const AutostartCase& c, std::ostream* os) { *os << c.name; }

class Autostart : public InstallerTest, public ::testing::WithParamInterface<AutostartCase> {};

TEST_P(Autostart, AfterAnUpgrade)
{
    const AutostartCase& c = GetParam();
    const std::wstring folder = c.upgradeFolder != nullptr ? c.upgradeFolder : defaultFolder;
    foldersUsed.push_back(folder);
    ASSERT_EQ(install(std::wstring(c.firstInstall) + L" " + tillPrm()), std::optional<DWORD>(0));
    if (c.shortcutRemovedByHand) {
        ASSERT_TRUE(DeleteFileW(startupLink.c_str()));
    }

    ASSERT_EQ(install(c.upgrade, folder), std::optional<DWORD>(0));

    EXPECT_EQ(exists(startupLink), c.startsAtLogOn);
    if (c.startsAtLogOn) {
        EXPECT_EQ(shortcutTarget(startupLink), folder + L"\\Tavrino.exe");
    }
    EXPECT_EQ(shortcutTarget(menuLink), folder + L"\\Tavrino.exe");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Autostart,
    ::testing::Values(AutostartCase{"StaysOn", L"/S", false, L"/S", nullptr, true},
                      AutostartCase{"StaysOffAfterNoAutostart", L"/S /NOAUTOSTART", false, L"/S", nullptr, false},
                      AutostartCase{"StaysOffAfterTheShortcutWasRemoved", L"/S", true, L"/S", nullptr, false},
                      AutostartCase{"StaysOffInANewFolder", L"/S /NOAUTOSTART", false, L"/S /D=C:\\Kassa\\Tavrino",
                                    L"C:\\Kassa\\Tavrino", false},
                      AutostartCase{"AutostartTurnsItOn", L"/S /NOAUTOSTART", false, L"/S /AUTOSTART", nullptr, true},
                      AutostartCase{"NoAutostartTurnsItOff", L"/S", false, L"/S /NOAUTOSTART", nullptr, false},
                      AutostartCase{"NoAutostartWinsOverAutostart", L"/S", false, L"/S /NOAUTOSTART /AUTOSTART",
                                    nullptr, false}),
    [](const auto& info) { return std::string(info.param.name); });

class AutostartPage : public InstallerTest {};

TEST_F(AutostartPage, OfAnUpgradeShowsTheEarlierChoice)
{
    ASSERT_EQ(install(L"/S /NOAUTOSTART " + tillPrm()), std::optional<DWORD>(0));

    const auto installer = startProcess(L"\"" + setup + L"\"");
    HWND wizard = findProcessWindow(installer.id, L"#32770", 20000);
    ASSERT_NE(wizard, nullptr);
    // The folder page of an upgrade shows the folder of the install before, with a closing backslash.
    // Wine runs it as an administrator, who is asked first whether it is for all users.
    ASSERT_TRUE(nextFrom(wizard, texts::InstallForAllUsers)) << "the page of the per-machine choice";
    ASSERT_TRUE(nextFrom(wizard, platform::win32::fromWide(defaultFolder + L"\\"))) << "the folder page";
    HWND autostart = shownControl(wizard, AutostartText);
    ASSERT_NE(autostart, nullptr);
    EXPECT_EQ(SendMessageW(autostart, BM_GETCHECK, 0, 0), BST_UNCHECKED);

    PostMessageW(GetDlgItem(wizard, IDCANCEL), BM_CLICK, 0, 0);
    EXPECT_EQ(exitCodeAfter(installer.handle.get(), 20000), std::optional<DWORD>(1)) << "cancelled";
}

} // namespace
