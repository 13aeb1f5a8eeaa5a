// The uninstaller as a deployment tool runs it: the entry's
// QuietUninstallString, started as Windows starts a command line, returns
// once the work is done, with a true exit code, and a reinstall right after
// it is whole. An uninstaller of a second copy leaves the installed one be.
#include "tests/win/hung_instance.h"
#include "tests/win/installer_fixture.h"
#include <psapi.h>

namespace {

using namespace wintest;

// True once the process has loaded a DLL of that name.
bool waitForModule(HANDLE process, const wchar_t* name, unsigned timeoutMs)
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    do {
        HMODULE modules[256];
        DWORD bytes = 0;
        if (K32EnumProcessModules(process, modules, sizeof(modules), &bytes)) {
            for (DWORD i = 0; i < bytes / sizeof(HMODULE) && i < 256; ++i) {
                wchar_t module[MAX_PATH] = {};
                if (K32GetModuleBaseNameW(process, modules[i], module, MAX_PATH) > 0 && lstrcmpiW(module, name) == 0)
                    return true;
            }
        }
        Sleep(50);
    } while (GetTickCount64() < deadline);
    return false;
}

class SilentUninstall : public InstallerTest {
protected:
    const std::wstring exe = defaultFolder + L"\\Tavrino.exe";

    std::optional<DWORD> runQuietUninstall() const
    {
        const auto quiet = registryText(UninstallKey, L"QuietUninstallString");
        EXPECT_TRUE(quiet.has_value());
        return quiet ? runAndWait(*quiet) : std::nullopt;
    }
};

TEST_F(SilentUninstall, HasDoneItsWorkTheMomentItReturns)
{
    const std::string settings = tillSettings(false, 40);
    ASSERT_EQ(install(L"/S " + tillPrm(settings)), std::optional<DWORD>(0));
    const auto running = openProcess(processOf(instanceWindow(exe, 0)));

    ASSERT_EQ(runQuietUninstall(), std::optional<DWORD>(0));

    EXPECT_EQ(exitCodeAfter(running.get(), 0), std::optional<DWORD>(0)) << "ended as by its exit command";
    EXPECT_FALSE(exists(exe));
    EXPECT_FALSE(registryKeyExists(UninstallKey));
    EXPECT_FALSE(exists(menuLink));
    EXPECT_FALSE(exists(startupLink));
    EXPECT_EQ(fileBytes(defaultFolder + L"\\Tavrino.prm"), settings);
}

TEST_F(SilentUninstall, FollowedAtOnceByAnInstallLeavesAWholeInstall)
{
    ASSERT_EQ(install(L"/S " + tillPrm()), std::optional<DWORD>(0));

    ASSERT_EQ(runQuietUninstall(), std::optional<DWORD>(0));
    ASSERT_EQ(install(L"/S"), std::optional<DWORD>(0));

    EXPECT_EQ(folderContents(defaultFolder), (std::vector<std::wstring>{L"Tavrino.exe", L"Tavrino.prm", L"copy_control.exe", L"uninstall.exe"}));
    EXPECT_TRUE(registryKeyExists(UninstallKey));
    ASSERT_NE(connectedForm(defaultFolder), nullptr);
    expectRelaysAScan();
    // And that install uninstalls in turn.
    EXPECT_EQ(runQuietUninstall(), std::optional<DWORD>(0));
    EXPECT_FALSE(exists(exe));
    EXPECT_FALSE(registryKeyExists(UninstallKey));
}

// The uninstaller cannot remove its own running exe; what removes it later
// must never take the fresh one of an install that followed, even while a
// virus scanner delays it.
TEST_F(SilentUninstall, FollowedAtOnceByAnInstallWhileAScannerHoldsTheUninstallerLeavesAWholeInstall)
{
    ASSERT_EQ(install(L"/S " + tillPrm()), std::optional<DWORD>(0));
    auto held = holdOpen(defaultFolder + L"\\uninstall.exe");
    ASSERT_TRUE(held.valid());
    ASSERT_EQ(runQuietUninstall(), std::optional<DWORD>(0));

    const auto installer = startProcess(L"\"" + setup + L"\" /S");
    // Its first plugin call, the account check, comes right before its wait
    // for the copy that removes uninstall.exe.
    ASSERT_TRUE(waitForModule(installer.handle.get(), L"System.dll", 30000)) << "the installer is under way";
    held.reset();
    ASSERT_EQ(exitCodeAfter(installer.handle.get(), 60000), std::optional<DWORD>(0));

    EXPECT_EQ(folderContents(defaultFolder), (std::vector<std::wstring>{L"Tavrino.exe", L"Tavrino.prm", L"copy_control.exe", L"uninstall.exe"}));
    EXPECT_TRUE(registryKeyExists(UninstallKey));
    EXPECT_NE(connectedForm(defaultFolder), nullptr);
}

TEST_F(SilentUninstall, ReturnsCode3AndKeepsTheInstallWhenTheRunningCopyDoesNotEnd)
{
    ASSERT_EQ(install(L"/S " + tillPrm()), std::optional<DWORD>(0));
    ASSERT_EQ(endTavrino(exe), std::optional<DWORD>(0));
    const HungInstance hung(exe);
    ASSERT_NE(hung.window(), nullptr);

    EXPECT_EQ(runQuietUninstall(), std::optional<DWORD>(3));

    EXPECT_EQ(folderContents(defaultFolder), (std::vector<std::wstring>{L"Tavrino.exe", L"Tavrino.prm", L"copy_control.exe", L"uninstall.exe"}));
    EXPECT_EQ(registryText(UninstallKey, L"InstallLocation"), defaultFolder);
    EXPECT_EQ(shortcutTarget(menuLink), exe);
    EXPECT_EQ(shortcutTarget(startupLink), exe);
}

// Its request to end is taken back: free again at 20 s, the copy would take
// one still queued and end, after the uninstaller said it runs on.
TEST_F(SilentUninstall, ReturnsCode3AndACopyBusyFor20sRunsOn)
{
    ASSERT_EQ(install(L"/S " + tillPrm()), std::optional<DWORD>(0));
    ASSERT_EQ(endTavrino(exe), std::optional<DWORD>(0));
    const auto busy = startProcess(L"\"" + programDirectory() + L"hung_copy.exe\" \"" + exe + L"\" busy 20000");
    ASSERT_NE(instanceWindow(exe, 20000), nullptr);
    const ULONGLONG started = GetTickCount64();

    EXPECT_EQ(runQuietUninstall(), std::optional<DWORD>(3));

    const ULONGLONG free = started + 20000 + 3000;
    const ULONGLONG now = GetTickCount64();
    EXPECT_EQ(exitCodeAfter(busy.handle.get(), now < free ? static_cast<unsigned>(free - now) : 0), std::nullopt)
        << "it runs on";
    EXPECT_TRUE(exists(exe));
    TerminateProcess(busy.handle.get(), 0);
}

TEST_F(SilentUninstall, ReturnsCode4AndStartsTheCopyAgainWhenTheExeCannotBeRemoved)
{
    ASSERT_EQ(install(L"/S " + tillPrm()), std::optional<DWORD>(0));
    const DWORD oldId = processOf(instanceWindow(exe, 0));
    const auto held = holdOpen(exe);
    ASSERT_TRUE(held.valid());

    EXPECT_EQ(runQuietUninstall(), std::optional<DWORD>(4));

    EXPECT_EQ(registryText(UninstallKey, L"InstallLocation"), defaultFolder);
    EXPECT_EQ(shortcutTarget(menuLink), exe);
    HWND instance = instanceWindow(exe, 30000);
    ASSERT_NE(instance, nullptr) << "running again";
    EXPECT_NE(processOf(instance), oldId);
}

class OtherCopy : public InstallerTest {};

// A second scanner's copy made from the installed folder, uninstalled in
// place as its own entry would run it.
TEST_F(OtherCopy, ItsUninstallerLeavesTheInstalledCopysEntryAndShortcuts)
{
    ASSERT_EQ(install(L"/S " + tillPrm()), std::optional<DWORD>(0));
    const std::wstring exe = defaultFolder + L"\\Tavrino.exe";
    const DWORD installedId = processOf(instanceWindow(exe, 0));
    const std::wstring second = L"C:\\Kassa\\Scanner 2";
    foldersUsed.push_back(second);
    CreateDirectoryW(L"C:\\Kassa", nullptr);
    CreateDirectoryW(second.c_str(), nullptr);
    for (const wchar_t* name : {L"\\Tavrino.exe", L"\\uninstall.exe"})
        ASSERT_TRUE(CopyFileW((defaultFolder + name).c_str(), (second + name).c_str(), TRUE));
    ASSERT_TRUE(writeFileBytes(second + L"\\Tavrino.prm", tillSettings(false, 10, "COM5")));

    EXPECT_EQ(runAndWait(L"\"" + second + L"\\uninstall.exe\" /S _?=" + second), std::optional<DWORD>(0));

    EXPECT_FALSE(exists(second + L"\\Tavrino.exe")) << "its own copy goes";
    EXPECT_EQ(registryText(UninstallKey, L"InstallLocation"), defaultFolder);
    EXPECT_EQ(registryText(UninstallKey, L"DisplayIcon"), exe + L",0");
    EXPECT_EQ(shortcutTarget(menuLink), exe);
    EXPECT_EQ(shortcutTarget(startupLink), exe);
    HWND instance = instanceWindow(exe, 0);
    ASSERT_NE(instance, nullptr) << "the installed copy runs on";
    EXPECT_EQ(processOf(instance), installedId);
}

} // namespace
