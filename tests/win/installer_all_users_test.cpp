// The per-machine install (/ALLUSERS): Program Files, the uninstall entry
// under HKLM, the Run entry that starts it at every user's log-on with
// "/logon", and no Startup shortcut. Over this user's per-user install it
// ends that copy and takes its Startup shortcut, so that one copy starts at
// log-on; a per-user copy started at log-on gives way to the machine's. Wine
// runs every program as an administrator, so the refusal of a standard user
// (exit code 8) is not played here.
#include "tests/win/installer_fixture.h"
#include <shellapi.h>

namespace {

using namespace wintest;

const std::wstring RunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

class AllUsers : public InstallerTest {
protected:
    const std::wstring machineFolder = knownFolder(FOLDERID_ProgramFiles) + L"\\Tavrino";
    const std::wstring machineExe = machineFolder + L"\\Tavrino.exe";
    const std::wstring commonMenuLink = knownFolder(FOLDERID_CommonPrograms) + L"\\Tavrino.lnk";
    const std::wstring commonStartupLink = knownFolder(FOLDERID_CommonStartup) + L"\\Tavrino.lnk";

    void SetUp() override
    {
        InstallerTest::SetUp();
        foldersUsed.push_back(machineFolder);
    }

    void TearDown() override
    {
        InstallerTest::TearDown();
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, UninstallKey.c_str());
        HKEY run = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, RunKey.c_str(), 0, KEY_SET_VALUE, &run) == ERROR_SUCCESS) {
            RegDeleteValueW(run, L"Tavrino");
            RegCloseKey(run);
        }
        DeleteFileW(commonMenuLink.c_str());
    }
};

TEST_F(AllUsers, InstallsIntoProgramFilesWithItsEntryUnderHklmAndStartsAtEveryLogOn)
{
    ASSERT_EQ(install(L"/S /ALLUSERS " + tillPrm(), machineFolder), std::optional<DWORD>(0));

    EXPECT_EQ(folderContents(machineFolder),
              (std::vector<std::wstring>{L"Tavrino.exe", L"Tavrino.prm", L"copy_control.exe", L"uninstall.exe"}));
    EXPECT_EQ(registryText(UninstallKey, L"InstallLocation", HKEY_LOCAL_MACHINE), machineFolder);
    EXPECT_EQ(registryText(UninstallKey, L"QuietUninstallString", HKEY_LOCAL_MACHINE),
              L"\"" + machineFolder + L"\\uninstall.exe\" /S _?=" + machineFolder);
    EXPECT_FALSE(registryKeyExists(UninstallKey)) << "no entry of the user's";
    EXPECT_EQ(registryText(RunKey, L"Tavrino", HKEY_LOCAL_MACHINE), L"\"" + machineExe + L"\" /logon");
    EXPECT_FALSE(exists(startupLink));
    EXPECT_FALSE(exists(commonStartupLink));
    EXPECT_EQ(shortcutTarget(commonMenuLink), machineExe);
    ASSERT_NE(connectedForm(machineFolder), nullptr);
    expectRelaysAScan();
}

TEST_F(AllUsers, NoAutostartLeavesOutTheRunEntry)
{
    ASSERT_EQ(install(L"/S /ALLUSERS /NOAUTOSTART " + tillPrm(), machineFolder), std::optional<DWORD>(0));

    EXPECT_EQ(registryText(RunKey, L"Tavrino", HKEY_LOCAL_MACHINE), std::nullopt);
}

TEST_F(AllUsers, UninstallsTheEntryTheRunEntryAndTheExe)
{
    ASSERT_EQ(install(L"/S /ALLUSERS " + tillPrm(), machineFolder), std::optional<DWORD>(0));
    const auto quiet = registryText(UninstallKey, L"QuietUninstallString", HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(quiet.has_value());

    EXPECT_EQ(runAndWait(*quiet), std::optional<DWORD>(0));

    EXPECT_FALSE(exists(machineExe));
    EXPECT_FALSE(registryKeyExists(UninstallKey, HKEY_LOCAL_MACHINE));
    EXPECT_EQ(registryText(RunKey, L"Tavrino", HKEY_LOCAL_MACHINE), std::nullopt);
    EXPECT_FALSE(exists(commonMenuLink));
}

// One copy at log-on on a machine with both installs.
TEST_F(AllUsers, OverThisUsersOwnInstallEndsItsCopyAndTakesItsStartupShortcut)
{
    ASSERT_EQ(install(L"/S " + tillPrm()), std::optional<DWORD>(0));
    const auto userCopy = openProcess(processOf(instanceWindow(defaultFolder + L"\\Tavrino.exe", 0)));

    ASSERT_EQ(install(L"/S /ALLUSERS " + tillPrm(), machineFolder), std::optional<DWORD>(0));

    EXPECT_EQ(exitCodeAfter(userCopy.get(), 0), std::optional<DWORD>(0)) << "it freed the port";
    EXPECT_FALSE(exists(startupLink)) << "it no longer starts at log-on";
    EXPECT_TRUE(exists(defaultFolder + L"\\Tavrino.exe")) << "the user's own install stays, for its uninstaller";
    EXPECT_EQ(registryText(RunKey, L"Tavrino", HKEY_LOCAL_MACHINE), L"\"" + machineExe + L"\" /logon");
    EXPECT_EQ(instanceWindow(defaultFolder + L"\\Tavrino.exe", 0), nullptr);
    ASSERT_NE(connectedForm(machineFolder), nullptr);
}

// Another user's Startup shortcut, which the per-machine install cannot
// reach, stands for itself here: the per-user copy started from it at
// log-on ends at once, and the machine's copy runs on with its window hidden.
TEST_F(AllUsers, APerUserCopyStartedAtLogOnGivesWayToTheMachines)
{
    const std::wstring userFolder = L"C:\\Kassa\\Own Tavrino";
    foldersUsed.push_back(userFolder);
    CreateDirectoryW(L"C:\\Kassa", nullptr);
    ASSERT_EQ(install(L"/S /ALLUSERS " + tillPrm(), machineFolder), std::optional<DWORD>(0));
    HWND form = connectedForm(machineFolder);
    ASSERT_NE(form, nullptr);
    CreateDirectoryW(userFolder.c_str(), nullptr);
    ASSERT_TRUE(CopyFileW(machineExe.c_str(), (userFolder + L"\\Tavrino.exe").c_str(), TRUE));

    EXPECT_EQ(runAndWait(L"\"" + userFolder + L"\\Tavrino.exe\" /logon", 20000), std::optional<DWORD>(0));

    EXPECT_EQ(instanceWindow(userFolder + L"\\Tavrino.exe", 0), nullptr);
    EXPECT_FALSE(IsWindowVisible(form));
    EXPECT_NE(instanceWindow(machineExe, 0), nullptr);
}

} // namespace
