// The installer as an integrator runs it, silently, on a fresh prefix: what
// it puts in place, its options, an upgrade over a running copy, and the
// uninstaller. Each suite runs in a Wine prefix of its own with COM7 and COM8
// joined by a virtual cable; the test plays the scanner on COM8.
#include "tests/win/installer_fixture.h"
#include "platform/win32/text.h"
#include <shellapi.h>
#include <cstring>

namespace {

using namespace wintest;

constexpr char ProjectVersion[] = TAVRINO_PROJECT_VERSION;

std::wstring wide(const char* ascii) { return std::wstring(ascii, ascii + std::strlen(ascii)); }

class SilentInstall : public InstallerTest {};

TEST_F(SilentInstall, PutsTheProgramItsShortcutsAndItsUninstallEntryInPlaceAndStartsIt)
{
    ASSERT_EQ(install(L"/S " + tillPrm()), std::optional<DWORD>(0));

    const std::wstring exe = defaultFolder + L"\\Tavrino.exe";
    EXPECT_EQ(folderContents(defaultFolder),
              (std::vector<std::wstring>{L"Tavrino.exe", L"Tavrino.prm", L"copy_control.exe", L"uninstall.exe"}));
    EXPECT_EQ(fileBytes(exe), fileBytes(programDirectory() + L"Tavrino.exe")) << "the built program";
    EXPECT_EQ(shortcutTarget(menuLink), exe);
    EXPECT_EQ(shortcutTarget(startupLink), exe);

    EXPECT_EQ(registryText(UninstallKey, L"DisplayName"), L"Tavrino");
    EXPECT_EQ(registryText(UninstallKey, L"DisplayVersion"), wide(ProjectVersion));
    EXPECT_EQ(registryText(UninstallKey, L"DisplayIcon"), exe + L",0");
    EXPECT_EQ(registryText(UninstallKey, L"InstallLocation"), defaultFolder);
    EXPECT_EQ(registryText(UninstallKey, L"UninstallString"), L"\"" + defaultFolder + L"\\uninstall.exe\"");
    // In place ("_?="), so that it returns only when it is done.
    EXPECT_EQ(registryText(UninstallKey, L"QuietUninstallString"),
              L"\"" + defaultFolder + L"\\uninstall.exe\" /S _?=" + defaultFolder);
    EXPECT_EQ(registryNumber(UninstallKey, L"NoModify"), std::optional<DWORD>(1));
    EXPECT_EQ(registryNumber(UninstallKey, L"NoRepair"), std::optional<DWORD>(1));
    const auto sizeKb = registryNumber(UninstallKey, L"EstimatedSize");
    ASSERT_TRUE(sizeKb.has_value());
    const auto exeBytes = fileBytes(exe);
    EXPECT_GE(*sizeKb, exeBytes ? exeBytes->size() / 1024 : 0u);

    ASSERT_NE(connectedForm(defaultFolder), nullptr);
    expectRelaysAScan();
}

TEST_F(SilentInstall, TheStartupShortcutStartsACopyThatRelaysScans)
{
    ASSERT_EQ(install(L"/S " + tillPrm()), std::optional<DWORD>(0));
    ASSERT_EQ(endTavrino(defaultFolder + L"\\Tavrino.exe"), std::optional<DWORD>(0));

    // As at the next log-on.
    ASSERT_GT(reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", startupLink.c_str(), nullptr, nullptr,
                                                      SW_SHOWNORMAL)),
              32);
    ASSERT_NE(connectedForm(defaultFolder), nullptr);
    expectRelaysAScan();
}

class Prm : public InstallerTest {};

TEST_F(Prm, TheGivenSettingsAreInstalledAndTheInstalledCopyWorksWithThem)
{
    const std::string settings = tillSettings(false, 25);
    ASSERT_EQ(install(L"/S " + tillPrm(settings)), std::optional<DWORD>(0));
    EXPECT_EQ(fileBytes(defaultFolder + L"\\Tavrino.prm"), settings);

    HWND form = connectedForm(defaultFolder);
    ASSERT_NE(form, nullptr);
    expectTillSettingsShown(form, false, "25");
    expectRelaysAScan();
}

struct UnreadableCase {
    const char* name;
    // Makes the path to hand over, keeping alive what must stay open.
    std::wstring (*make)(const std::wstring& folder, platform::win32::UniqueHandle& holder);
};

void PrintTo(const UnreadableCase& c, std::ostream* os) { *os << c.name; }

class PrmUnreadable : public InstallerTest, public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(PrmUnreadable, FailsSilentlyWithAnExitCodeAndInstallsNothing)
{
    const std::wstring folder = uniqueTempPath(L"unreadable");
    CreateDirectoryW(folder.c_str(), nullptr);
    platform::win32::UniqueHandle holder;
    const std::wstring path = GetParam().make(folder, holder);

    EXPECT_EQ(runSetup(L"/S /PRM=\"" + path + L"\""), std::optional<DWORD>(2));
    expectNothingInstalled();
}

INSTANTIATE_TEST_SUITE_P(
    Paths, PrmUnreadable,
    ::testing::Values(
        UnreadableCase{"Missing", [](const std::wstring& folder, platform::win32::UniqueHandle&) {
                           return folder + L"\\no such file.prm";
                       }},
        UnreadableCase{"AFolder", [](const std::wstring& folder, platform::win32::UniqueHandle&) {
                           CreateDirectoryW((folder + L"\\Tavrino.prm").c_str(), nullptr);
                           return folder + L"\\Tavrino.prm";
                       }},
        UnreadableCase{"HeldOpenWithoutSharing",
                       [](const std::wstring& folder, platform::win32::UniqueHandle& holder) {
                           const std::wstring path = folder + L"\\locked.prm";
                           holder.reset(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0,
                                                    nullptr));
                           return path;
                       }},
        UnreadableCase{"Empty", [](const std::wstring&, platform::win32::UniqueHandle&) { return std::wstring(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrmUnreadable, IsNamedInABoxWhenTheInstallerIsNotSilent)
{
    const std::wstring path = uniqueTempPath(L"missing") + L".prm";
    const auto installer = startProcess(L"\"" + setup + L"\" /PRM=\"" + path + L"\"");
    HWND box = findProcessWindow(installer.id, L"#32770", 20000);
    ASSERT_NE(box, nullptr);
    for (int i = 0; i < 50 && windowText(GetDlgItem(box, 0xFFFF)).empty(); ++i) Sleep(100);
    // "Не удалось прочитать файл настроек:" ... "Tavrino не установлен."
    EXPECT_EQ(windowText(GetDlgItem(box, 0xFFFF)),
              "\xCD\xE5 \xF3\xE4\xE0\xEB\xEE\xF1\xFC \xEF\xF0\xEE\xF7\xE8\xF2\xE0\xF2\xFC \xF4\xE0\xE9\xEB "
              "\xED\xE0\xF1\xF2\xF0\xEE\xE5\xEA:\r\n" +
                  platform::win32::fromWide(path) + "\r\n\r\nTavrino \xED\xE5 \xF3\xF1\xF2\xE0\xED\xEE\xE2\xEB\xE5\xED.");
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(exitCodeAfter(installer.handle.get(), 20000), std::optional<DWORD>(2));
    expectNothingInstalled();
}

class Upgrade : public InstallerTest {};

TEST_F(Upgrade, OverARunningCopyKeepsItsChangedSettingsAndStartsTheNewOne)
{
    ASSERT_EQ(install(L"/S " + tillPrm()), std::optional<DWORD>(0));
    const std::wstring exe = defaultFolder + L"\\Tavrino.exe";
    HWND oldInstance = instanceWindow(exe, 0);
    ASSERT_NE(oldInstance, nullptr);
    const DWORD oldId = processOf(oldInstance);
    const auto oldProcess = openProcess(oldId);
    ASSERT_TRUE(oldProcess.valid());
    // As if the cashier had changed the delay and pressed "Сохранить".
    const std::string changed = tillSettings(true, 70, "COM7", "Kassa 2");
    ASSERT_TRUE(writeFileBytes(defaultFolder + L"\\Tavrino.prm", changed));

    ASSERT_EQ(install(L"/S"), std::optional<DWORD>(0));

    EXPECT_EQ(fileBytes(defaultFolder + L"\\Tavrino.prm"), changed) << "byte for byte";
    EXPECT_EQ(exitCodeAfter(oldProcess.get(), 0), std::optional<DWORD>(0)) << "ended as by its exit command";
    HWND newInstance = instanceWindow(exe, 0);
    ASSERT_NE(newInstance, nullptr) << "started again";
    EXPECT_NE(processOf(newInstance), oldId);
}

TEST_F(Upgrade, WithPrmReplacesTheSettings)
{
    ASSERT_EQ(install(L"/S " + tillPrm()), std::optional<DWORD>(0));
    const std::string replacement = tillSettings(false, 150, "COM7", "Kassa 3");
    ASSERT_EQ(install(L"/S " + tillPrm(replacement)), std::optional<DWORD>(0));
    EXPECT_EQ(fileBytes(defaultFolder + L"\\Tavrino.prm"), replacement);
}

TEST_F(Upgrade, GoesIntoTheFolderOfTheInstallBefore)
{
    const std::wstring folder = L"C:\\Till Apps\\Tavrino";
    foldersUsed.push_back(folder);
    ASSERT_EQ(install(L"/S /NOAUTOSTART " + tillPrm() + L" /D=" + folder, folder), std::optional<DWORD>(0));
    ASSERT_EQ(install(L"/S", folder), std::optional<DWORD>(0));
    EXPECT_EQ(registryText(UninstallKey, L"InstallLocation"), folder);
    EXPECT_EQ(shortcutTarget(menuLink), folder + L"\\Tavrino.exe");
}

class Options : public InstallerTest {};

TEST_F(Options, NoAutostartLeavesOutTheStartupShortcutAndRemovesAnEarlierOne)
{
    ASSERT_EQ(install(L"/S /NOAUTOSTART " + tillPrm()), std::optional<DWORD>(0));
    EXPECT_FALSE(exists(startupLink));
    EXPECT_EQ(shortcutTarget(menuLink), defaultFolder + L"\\Tavrino.exe");

    ASSERT_EQ(install(L"/S /AUTOSTART"), std::optional<DWORD>(0));
    ASSERT_TRUE(exists(startupLink));
    ASSERT_EQ(install(L"/S /NOAUTOSTART"), std::optional<DWORD>(0));
    EXPECT_FALSE(exists(startupLink)) << "the till no longer starts it at log-on";
}

TEST_F(Options, DInstallsIntoTheGivenFolder)
{
    const std::wstring folder = L"C:\\Kassa\\Tavrino program";
    foldersUsed.push_back(folder);
    ASSERT_EQ(install(L"/S " + tillPrm() + L" /D=" + folder, folder), std::optional<DWORD>(0));
    EXPECT_EQ(folderContents(folder), (std::vector<std::wstring>{L"Tavrino.exe", L"Tavrino.prm", L"copy_control.exe", L"uninstall.exe"}));
    EXPECT_EQ(registryText(UninstallKey, L"InstallLocation"), folder);
    EXPECT_EQ(shortcutTarget(menuLink), folder + L"\\Tavrino.exe");
    EXPECT_NE(connectedForm(folder), nullptr) << "finds its settings in that folder";
}

TEST_F(Options, EstimatedSizeCountsTheInstalledFilesNotTheShopsDataBesideThem)
{
    const std::wstring folder = L"C:\\Kassa";
    foldersUsed.push_back(folder);
    CreateDirectoryW(folder.c_str(), nullptr);
    ASSERT_TRUE(writeFileBytes(folder + L"\\kassa.db", std::string(4 << 20, 'k')));

    ASSERT_EQ(install(L"/S " + tillPrm() + L" /D=" + folder, folder), std::optional<DWORD>(0));

    std::size_t installedBytes = 0;
    for (const wchar_t* name : {L"Tavrino.exe", L"uninstall.exe", L"copy_control.exe", L"Tavrino.prm"}) {
        const auto bytes = fileBytes(folder + L"\\" + name);
        ASSERT_TRUE(bytes.has_value()) << "installed: " << platform::win32::fromWide(name);
        installedBytes += bytes->size();
    }
    const auto sizeKb = registryNumber(UninstallKey, L"EstimatedSize");
    ASSERT_TRUE(sizeKb.has_value());
    EXPECT_GE(*sizeKb, installedBytes / 1024);
    EXPECT_LE(*sizeKb, installedBytes / 1024 + 1) << "kassa.db is the shop's";
}

class Uninstall : public InstallerTest {};

TEST_F(Uninstall, QuietlyTakesEverythingButTheSettingsFileWhichAReinstallFindsAgain)
{
    const std::string settings = tillSettings(false, 40);
    ASSERT_EQ(install(L"/S " + tillPrm(settings)), std::optional<DWORD>(0));
    const std::wstring exe = defaultFolder + L"\\Tavrino.exe";
    HWND instance = instanceWindow(exe, 0);
    ASSERT_NE(instance, nullptr);
    const auto running = openProcess(processOf(instance));

    // The command an integrator's tool takes from the uninstall entry.
    const auto quiet = registryText(UninstallKey, L"QuietUninstallString");
    ASSERT_TRUE(quiet.has_value());
    ASSERT_EQ(runAndWait(*quiet), std::optional<DWORD>(0));

    EXPECT_FALSE(registryKeyExists(UninstallKey));
    EXPECT_EQ(exitCodeAfter(running.get(), 0), std::optional<DWORD>(0)) << "ended as by its exit command";
    // The uninstaller that ran cannot remove its own exe; the copy it left in
    // %TEMP% does so as soon as it has ended.
    for (int i = 0; i < 100 && folderContents(defaultFolder).size() > 1; ++i) Sleep(100);
    EXPECT_EQ(folderContents(defaultFolder), (std::vector<std::wstring>{L"Tavrino.prm"}));
    EXPECT_EQ(fileBytes(defaultFolder + L"\\Tavrino.prm"), settings);
    EXPECT_FALSE(exists(menuLink));
    EXPECT_FALSE(exists(startupLink));

    ASSERT_EQ(install(L"/S"), std::optional<DWORD>(0));
    EXPECT_EQ(fileBytes(defaultFolder + L"\\Tavrino.prm"), settings);
    HWND form = connectedForm(defaultFolder);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(windowText(controlOf(form, "edtDelay")), "40");
}

} // namespace
