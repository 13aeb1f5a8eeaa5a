// The uninstaller as a deployment tool runs it. An uninstaller of a second
// copy leaves the installed one be.
#include "tests/win/installer_fixture.h"

namespace {

using namespace wintest;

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
