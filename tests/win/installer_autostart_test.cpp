// Starting at log-on across upgrades: an upgrade keeps the choice of the
// install before (its Startup shortcut there or not), /AUTOSTART and
// /NOAUTOSTART override it, and a first install starts at log-on.
#include "tests/win/installer_fixture.h"

namespace {

using namespace wintest;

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
                      AutostartCase{"NoAutostartTurnsItOff", L"/S", false, L"/S /NOAUTOSTART", nullptr, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
