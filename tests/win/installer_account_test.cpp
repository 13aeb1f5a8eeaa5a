// The installer run by a deployment tool as LocalSystem (the device context
// of Intune or Configuration Manager) installs for all users, as /ALLUSERS
// does, and starts nothing in the system's session: Tavrino starts at the
// next log-on. LocalSystem is out of reach under Wine: the installer under
// test (TAVRINO_SETUP) is a build that takes the test's own account for
// LocalSystem (tests/wine/account_test.sh).
#include "tests/win/installer_fixture.h"

namespace {

using namespace wintest;

class WrongAccount : public InstallerTest {};

TEST_F(WrongAccount, SilentlyInstallsForAllUsersAndStartsNothing)
{
    const std::wstring machineFolder = knownFolder(FOLDERID_ProgramFiles) + L"\\Tavrino";
    const std::wstring machineExe = machineFolder + L"\\Tavrino.exe";

    EXPECT_EQ(runSetup(L"/S " + tillPrm()), std::optional<DWORD>(0));

    EXPECT_TRUE(exists(machineExe));
    EXPECT_EQ(registryText(UninstallKey, L"InstallLocation", HKEY_LOCAL_MACHINE), machineFolder);
    EXPECT_EQ(registryText(L"Software\\Microsoft\\Windows\\CurrentVersion\\Run", L"Tavrino", HKEY_LOCAL_MACHINE),
              L"\"" + machineExe + L"\" /logon");
    expectNothingInstalled(); // in the profile of the account it ran as
    EXPECT_EQ(instanceWindow(machineExe, 3000), nullptr) << "nothing started in the system's session";
}

} // namespace
