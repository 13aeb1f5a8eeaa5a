// The per-machine MSI as Group Policy and the device-context tools run it:
// msiexec /i … /qn with its properties, an upgrade from an older MSI over a
// running copy, and msiexec /x. Each suite runs in a Wine prefix of its own
// with COM7 and COM8 joined by a virtual cable; the test plays the scanner
// on COM8. TAVRINO_MSI and TAVRINO_OLDER_MSI (version 0.0.1) name the MSIs.
#include "tests/win/installer_fixture.h"
#include <windows.h>
#include <msi.h>
#include <cstring>

namespace {

using namespace wintest;

constexpr char ProjectVersion[] = TAVRINO_PROJECT_VERSION;
// The same in every version: how Windows Installer knows an older Tavrino.
constexpr wchar_t UpgradeCode[] = L"{4C2E7A51-9B3D-4F6E-8A10-2D5C7E9B3F04}";
const std::wstring RunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const std::wstring UninstallRoot = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

std::wstring wide(const char* ascii) { return std::wstring(ascii, ascii + std::strlen(ascii)); }

std::optional<std::wstring> machineText(const std::wstring& key, const wchar_t* name)
{
    wchar_t value[1024] = {};
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_LOCAL_MACHINE, key.c_str(), name, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
        return std::nullopt;
    return std::wstring(value);
}

std::optional<DWORD> machineNumber(const std::wstring& key, const wchar_t* name)
{
    DWORD value = 0;
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_LOCAL_MACHINE, key.c_str(), name, RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS)
        return std::nullopt;
    return value;
}

bool machineKeyExists(const std::wstring& key)
{
    HKEY opened = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
    RegCloseKey(opened);
    return true;
}

// The installed Tavrinos, by their ProductCodes.
std::vector<std::wstring> installedProducts()
{
    std::vector<std::wstring> found;
    wchar_t code[39] = {};
    for (DWORD index = 0; MsiEnumRelatedProductsW(UpgradeCode, 0, index, code) == ERROR_SUCCESS; ++index)
        found.push_back(code);
    return found;
}

class MsiTest : public ::testing::Test {
protected:
    const std::wstring msi = pathFromEnvironment("TAVRINO_MSI");
    const std::wstring olderMsi = pathFromEnvironment("TAVRINO_OLDER_MSI");
    const std::wstring folder = knownFolder(FOLDERID_ProgramFiles) + L"\\Tavrino";
    const std::wstring exe = folder + L"\\Tavrino.exe";
    StartedProcess otherCopy;

    void SetUp() override
    {
        ASSERT_TRUE(exists(msi)) << "TAVRINO_MSI names no MSI";
        ASSERT_TRUE(exists(olderMsi)) << "TAVRINO_OLDER_MSI names no MSI";
    }

    // The next test starts on a machine where Tavrino was never installed.
    void TearDown() override
    {
        if (otherCopy.handle) TerminateProcess(otherCopy.handle.get(), 0);
        endTavrino(exe);
        for (const auto& product : installedProducts()) runAndWait(L"msiexec /x " + product + L" /qn", 120000);
        removeTree(folder);
    }

    std::optional<DWORD> msiexec(const std::wstring& arguments) const
    {
        return runAndWait(L"msiexec " + arguments, 120000);
    }
    std::optional<DWORD> installMsi(const std::wstring& path, const std::wstring& properties = {}) const
    {
        return msiexec(L"/i \"" + path + L"\" /qn " + properties);
    }

    // As at a user's log-on: the command that the Run value holds.
    HWND startAsAtLogOn() const
    {
        const auto command = machineText(RunKey, L"Tavrino");
        if (!command) return nullptr;
        startProcess(*command);
        return instanceWindow(exe, 30000);
    }

    std::wstring prmProperty(const std::string& bytes) const
    {
        const std::wstring prepared = uniqueTempPath(L"prepared");
        CreateDirectoryW(prepared.c_str(), nullptr);
        const std::wstring path = prepared + L"\\till settings.prm";
        EXPECT_TRUE(writeFileBytes(path, bytes));
        return L"PRM=\"" + path + L"\"";
    }

    void expectNothingInstalled() const
    {
        EXPECT_FALSE(exists(exe));
        EXPECT_EQ(installedProducts(), std::vector<std::wstring>{});
        EXPECT_EQ(machineText(RunKey, L"Tavrino"), std::nullopt);
    }
};

class MsiInstall : public MsiTest {};

TEST_F(MsiInstall, PutsTheProgramItsStartAtLogOnAndItsUninstallEntryInPlace)
{
    const std::string settings = tillSettings(false, 25);
    ASSERT_EQ(installMsi(msi, prmProperty(settings)), std::optional<DWORD>(0));

    EXPECT_EQ(folderContents(folder), (std::vector<std::wstring>{L"Tavrino.exe", L"Tavrino.prm", L"copy_control.exe"}));
    EXPECT_EQ(fileBytes(exe), fileBytes(programDirectory() + L"Tavrino.exe")) << "the built program";
    EXPECT_EQ(fileBytes(folder + L"\\Tavrino.prm"), settings);
    EXPECT_EQ(machineText(RunKey, L"Tavrino"), L"\"" + exe + L"\" /logon") << "for every user";

    const auto products = installedProducts();
    ASSERT_EQ(products.size(), 1u);
    const std::wstring entry = UninstallRoot + products[0];
    EXPECT_EQ(machineText(entry, L"DisplayName"), L"Tavrino");
    EXPECT_EQ(machineText(entry, L"DisplayVersion"), wide(ProjectVersion));
    EXPECT_EQ(machineText(entry, L"Publisher"), L"Tavrino");
    EXPECT_EQ(machineText(entry, L"InstallLocation"), folder + L"\\");
    EXPECT_EQ(machineNumber(entry, L"NoModify"), std::optional<DWORD>(1));
    EXPECT_EQ(machineText(entry, L"UninstallString"), L"MsiExec.exe /X" + products[0]);

    // Installed at a computer's start, before anyone logs on: nothing runs yet.
    EXPECT_EQ(instanceWindow(exe, 0), nullptr);
    ASSERT_NE(startAsAtLogOn(), nullptr);
    HWND form = connectedForm(folder);
    ASSERT_NE(form, nullptr);
    expectTillSettingsShown(form, false, "25");
    expectRelaysAScan();
}

TEST_F(MsiInstall, AutostartZeroLeavesOutTheStartAtLogOn)
{
    ASSERT_EQ(installMsi(msi, L"AUTOSTART=0"), std::optional<DWORD>(0));
    EXPECT_TRUE(exists(exe));
    EXPECT_EQ(machineText(RunKey, L"Tavrino"), std::nullopt);
}

struct UnreadablePrm {
    const char* name;
    std::wstring (*make)(const std::wstring& folder);
};

void PrintTo(const UnreadablePrm& c, std::ostream* os) { *os << c.name; }

class MsiPrmUnreadable : public MsiTest, public ::testing::WithParamInterface<UnreadablePrm> {};

TEST_P(MsiPrmUnreadable, FailsAndInstallsNothing)
{
    const std::wstring prepared = uniqueTempPath(L"unreadable");
    CreateDirectoryW(prepared.c_str(), nullptr);
    // ERROR_INSTALL_FAILURE: the install is rolled back.
    EXPECT_EQ(installMsi(msi, L"PRM=\"" + GetParam().make(prepared) + L"\""), std::optional<DWORD>(1603));
    expectNothingInstalled();
}

INSTANTIATE_TEST_SUITE_P(Paths, MsiPrmUnreadable,
                         ::testing::Values(UnreadablePrm{"Missing",
                                                         [](const std::wstring& folder) {
                                                             return folder + L"\\no such file.prm";
                                                         }},
                                           UnreadablePrm{"AFolder",
                                                         [](const std::wstring& folder) {
                                                             CreateDirectoryW((folder + L"\\Tavrino.prm").c_str(),
                                                                              nullptr);
                                                             return folder + L"\\Tavrino.prm";
                                                         }}),
                         [](const auto& info) { return std::string(info.param.name); });

class MsiUpgrade : public MsiTest {};

TEST_F(MsiUpgrade, OverARunningCopyKeepsItsSettingsAndStartsTheNewOne)
{
    ASSERT_EQ(installMsi(olderMsi, prmProperty(tillSettings())), std::optional<DWORD>(0));
    const auto older = installedProducts();
    ASSERT_EQ(older.size(), 1u);
    HWND oldInstance = startAsAtLogOn();
    ASSERT_NE(oldInstance, nullptr);
    const DWORD oldId = processOf(oldInstance);
    const auto oldProcess = openProcess(oldId);
    ASSERT_TRUE(oldProcess.valid());
    // As if the shop's administrator had changed the delay and pressed "Сохранить".
    const std::string changed = tillSettings(true, 70, "COM7", "Kassa 2");
    ASSERT_TRUE(writeFileBytes(folder + L"\\Tavrino.prm", changed));

    ASSERT_EQ(installMsi(msi), std::optional<DWORD>(0));

    EXPECT_EQ(exitCodeAfter(oldProcess.get(), 0), std::optional<DWORD>(0)) << "ended as by its exit command";
    HWND newInstance = instanceWindow(exe, 30000);
    ASSERT_NE(newInstance, nullptr) << "started again";
    EXPECT_NE(processOf(newInstance), oldId);
    EXPECT_EQ(fileBytes(folder + L"\\Tavrino.prm"), changed) << "byte for byte";
    const auto products = installedProducts();
    ASSERT_EQ(products.size(), 1u) << "the older version is gone";
    EXPECT_NE(products[0], older[0]) << "each version has its own ProductCode";
    EXPECT_EQ(machineText(UninstallRoot + products[0], L"DisplayVersion"), wide(ProjectVersion));
    EXPECT_FALSE(machineKeyExists(UninstallRoot + older[0]));
    EXPECT_EQ(machineText(RunKey, L"Tavrino"), L"\"" + exe + L"\" /logon");
}

TEST_F(MsiUpgrade, TakesTheStartAtLogOnFromTheNewDeployment)
{
    ASSERT_EQ(installMsi(olderMsi), std::optional<DWORD>(0));
    ASSERT_EQ(machineText(RunKey, L"Tavrino"), L"\"" + exe + L"\" /logon");

    ASSERT_EQ(installMsi(msi, L"AUTOSTART=0"), std::optional<DWORD>(0));
    EXPECT_EQ(machineText(RunKey, L"Tavrino"), std::nullopt) << "the older version's start at log-on went with it";
    EXPECT_EQ(installedProducts().size(), 1u);
    EXPECT_TRUE(exists(exe));
}

struct StubbornCopy {
    const char* name;
    const wchar_t* behaviour; // hung_copy.exe's
    DWORD msiexecCode;
    bool upgraded;
};

void PrintTo(const StubbornCopy& c, std::ostream* os) { *os << c.name; }

class MsiUpgradeOverStubbornCopy : public MsiTest, public ::testing::WithParamInterface<StubbornCopy> {};

// A copy that ignores its close request is ended for good after the wait;
// one that cannot be ended at all makes the upgrade fail and change nothing.
TEST_P(MsiUpgradeOverStubbornCopy, IsEndedForGoodOrLeavesTheOlderVersion)
{
    ASSERT_EQ(installMsi(olderMsi, prmProperty(tillSettings())), std::optional<DWORD>(0));
    const auto older = installedProducts();
    ASSERT_EQ(older.size(), 1u);
    otherCopy = startProcess(L"\"" + programDirectory() + L"hung_copy.exe\" \"" + exe + L"\" " + GetParam().behaviour);
    HWND instance = instanceWindow(exe, 20000);
    ASSERT_NE(instance, nullptr);
    ASSERT_EQ(processOf(instance), otherCopy.id);

    EXPECT_EQ(installMsi(msi), std::optional<DWORD>(GetParam().msiexecCode));

    if (GetParam().upgraded) {
        EXPECT_EQ(exitCodeAfter(otherCopy.handle.get(), 0), std::optional<DWORD>(1)) << "ended for good";
        HWND started = instanceWindow(exe, 30000);
        ASSERT_NE(started, nullptr) << "the new copy runs";
        EXPECT_NE(processOf(started), otherCopy.id);
        EXPECT_NE(installedProducts(), older);
    } else {
        EXPECT_EQ(exitCodeAfter(otherCopy.handle.get(), 0), std::nullopt) << "it runs on";
        EXPECT_EQ(processOf(instanceWindow(exe, 0)), otherCopy.id) << "and no second copy was started";
        EXPECT_EQ(installedProducts(), older);
        EXPECT_EQ(machineText(UninstallRoot + older[0], L"DisplayVersion"), L"0.0.1");
        EXPECT_TRUE(exists(exe));
    }
}

INSTANTIATE_TEST_SUITE_P(Copies, MsiUpgradeOverStubbornCopy,
                         ::testing::Values(StubbornCopy{"NeverObeying", L"hung", 0, true},
                                           StubbornCopy{"Unendable", L"hung guarded", 1603, false}),
                         [](const auto& info) { return std::string(info.param.name); });

class MsiUninstall : public MsiTest {};

TEST_F(MsiUninstall, EndsTheCopyAndTakesEverythingButTheSettingsFile)
{
    const std::string settings = tillSettings(false, 40);
    ASSERT_EQ(installMsi(msi, prmProperty(settings)), std::optional<DWORD>(0));
    HWND instance = startAsAtLogOn();
    ASSERT_NE(instance, nullptr);
    const auto running = openProcess(processOf(instance));
    const auto products = installedProducts();
    ASSERT_EQ(products.size(), 1u);

    ASSERT_EQ(msiexec(L"/x " + products[0] + L" /qn"), std::optional<DWORD>(0));

    EXPECT_EQ(exitCodeAfter(running.get(), 0), std::optional<DWORD>(0)) << "ended as by its exit command";
    EXPECT_EQ(instanceWindow(exe, 2000), nullptr) << "and not started again";
    EXPECT_EQ(folderContents(folder), (std::vector<std::wstring>{L"Tavrino.prm"}));
    EXPECT_EQ(fileBytes(folder + L"\\Tavrino.prm"), settings);
    EXPECT_EQ(installedProducts(), std::vector<std::wstring>{});
    EXPECT_FALSE(machineKeyExists(UninstallRoot + products[0]));
    EXPECT_EQ(machineText(RunKey, L"Tavrino"), std::nullopt);
    EXPECT_FALSE(machineKeyExists(L"Software\\Tavrino")) << "nothing of the install is left in the registry";
}

} // namespace
