// An upgrade into another folder than the install before (/D=, as the
// folder page also allows), over a running copy: the till ends up with one
// Tavrino, in the new folder, holding the port, with the settings it had,
// and nothing of the old install but what was not the installer's own.
#include "tests/win/installer_fixture.h"

namespace {

using namespace wintest;

const std::wstring NewFolder = L"C:\\Till Apps\\Tavrino";
const std::string EarlierSettings = tillSettings(false, 40);
const std::string GivenSettings = tillSettings(false, 150);
const std::string NewFolderSettings = tillSettings(false, 60);

struct MoveCase {
    const char* name;
    const wchar_t* earlierFolder;
    bool shopDataInEarlier;      // kassa.db of the shop's own beside the old install
    bool settingsInNewFolder;    // a Tavrino.prm already waiting there
    bool prmGiven;               // the upgrade brings /PRM=
    const std::string* expectedSettings;
    const char* expectedDelay; // as the settings window shows them
    std::vector<std::wstring> expectedEarlierContents; // empty: the folder is gone
};

void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class MovedUpgrade : public InstallerTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MovedUpgrade, EndsTheOldCopyTakesItsPlaceAndLeavesOneInstall)
{
    const MoveCase& c = GetParam();
    const std::wstring earlier = c.earlierFolder;
    foldersUsed.push_back(earlier);
    foldersUsed.push_back(NewFolder);
    CreateDirectoryW(earlier.c_str(), nullptr);
    if (c.shopDataInEarlier) {
        ASSERT_TRUE(writeFileBytes(earlier + L"\\kassa.db", "the shop's"));
    }
    ASSERT_EQ(install(L"/S " + tillPrm(EarlierSettings) + L" /D=" + earlier, earlier), std::optional<DWORD>(0));
    HWND oldInstance = instanceWindow(earlier + L"\\Tavrino.exe", 0);
    ASSERT_NE(oldInstance, nullptr);
    const auto oldProcess = openProcess(processOf(oldInstance));
    if (c.settingsInNewFolder) {
        CreateDirectoryW(L"C:\\Till Apps", nullptr);
        CreateDirectoryW(NewFolder.c_str(), nullptr);
        ASSERT_TRUE(writeFileBytes(NewFolder + L"\\Tavrino.prm", NewFolderSettings));
    }

    const std::wstring prm = c.prmGiven ? tillPrm(GivenSettings) + L" " : L"";
    ASSERT_EQ(install(L"/S " + prm + L"/D=" + NewFolder, NewFolder), std::optional<DWORD>(0));

    EXPECT_EQ(exitCodeAfter(oldProcess.get(), 0), std::optional<DWORD>(0)) << "the old copy ended";
    EXPECT_EQ(instanceWindow(earlier + L"\\Tavrino.exe", 0), nullptr);
    if (c.expectedEarlierContents.empty()) {
        EXPECT_FALSE(exists(earlier)) << "an emptied folder goes";
    } else {
        EXPECT_EQ(folderContents(earlier), c.expectedEarlierContents);
    }

    const std::wstring exe = NewFolder + L"\\Tavrino.exe";
    EXPECT_EQ(folderContents(NewFolder), (std::vector<std::wstring>{L"Tavrino.exe", L"Tavrino.prm", L"copy_control.exe", L"uninstall.exe"}));
    EXPECT_EQ(fileBytes(NewFolder + L"\\Tavrino.prm"), *c.expectedSettings);
    EXPECT_EQ(registryText(UninstallKey, L"InstallLocation"), NewFolder);
    EXPECT_EQ(registryText(UninstallKey, L"UninstallString"), L"\"" + NewFolder + L"\\uninstall.exe\"");
    EXPECT_EQ(shortcutTarget(menuLink), exe);
    EXPECT_EQ(shortcutTarget(startupLink), exe);

    HWND form = connectedForm(NewFolder);
    ASSERT_NE(form, nullptr) << "the new copy holds the port";
    EXPECT_EQ(windowText(controlOf(form, "edtDelay")), c.expectedDelay);
    expectRelaysAScan();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MovedUpgrade,
    ::testing::Values(
        MoveCase{"CarriesTheSettingsAndRemovesTheEmptiedFolder", L"C:\\Old Tavrino", false, false, false,
                 &EarlierSettings, "40", {}},
        MoveCase{"KeepsTheShopsFilesAndTheirFolder", L"C:\\Kassa", true, false, false, &EarlierSettings, "40",
                 {L"kassa.db"}},
        MoveCase{"WithPrmLeavesTheOldSettingsWhereTheyWere", L"C:\\Old Tavrino", false, false, true,
                 &GivenSettings, "150", {L"Tavrino.prm"}},
        MoveCase{"KeepsTheSettingsFoundInTheNewFolder", L"C:\\Old Tavrino", false, true, false, &NewFolderSettings,
                 "60", {L"Tavrino.prm"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
