// Who may change the folder an elevated Tavrino runs from, read from the
// access lists Windows gives such folders: Program Files (owned by
// TrustedInstaller, Users may read and run), a per-user install in the
// profile (owned by the cashier), a folder an administrator made at the root
// of C: (Authenticated Users may modify, Users may add files).
#include "shell/common/folder_rights.h"
#include <gtest/gtest.h>
#include <string>

namespace {

using shell::AccessEntry;
using shell::ObjectRights;

const std::string TrustedInstaller = "S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";
const std::string System = "S-1-5-18";
const std::string Administrators = "S-1-5-32-544";
const std::string Users = "S-1-5-32-545";
const std::string AuthenticatedUsers = "S-1-5-11";
const std::string Everyone = "S-1-1-0";
const std::string CreatorOwner = "S-1-3-0";
const std::string AllApplicationPackages = "S-1-15-2-1";
const std::string Cashier = "S-1-5-21-1004336348-1177238915-682003330-1001";

constexpr std::uint32_t FullControl = 0x001F01FF;
constexpr std::uint32_t Modify = 0x001301BF;
constexpr std::uint32_t ReadAndExecute = 0x001200A9;
constexpr std::uint32_t GenericAll = 0x10000000;
constexpr std::uint32_t GenericWrite = 0x40000000;
constexpr std::uint32_t AddFile = 0x00000002;
constexpr std::uint32_t AddSubfolder = 0x00000004;
constexpr std::uint32_t WriteDac = 0x00040000;
constexpr std::uint32_t DeleteChild = 0x00000040;

AccessEntry allow(const std::string& sid, std::uint32_t mask) { return {sid, mask, true, false}; }
AccessEntry inherited(const std::string& sid, std::uint32_t mask) { return {sid, mask, true, true}; }
AccessEntry deny(const std::string& sid, std::uint32_t mask) { return {sid, mask, false, false}; }

ObjectRights programFiles(std::vector<AccessEntry> extra = {})
{
    std::vector<AccessEntry> entries{allow(TrustedInstaller, FullControl), allow(System, Modify),
                                     allow(Administrators, Modify),        allow(Users, ReadAndExecute),
                                     inherited(CreatorOwner, GenericAll),  allow(AllApplicationPackages, ReadAndExecute)};
    entries.insert(entries.end(), extra.begin(), extra.end());
    return {TrustedInstaller, entries};
}

struct RightsCase {
    const char* name;
    ObjectRights rights;
    bool changeable;
};

void PrintTo(const RightsCase& c, std::ostream* os) { *os << c.name; }

class FolderRights : public ::testing::TestWithParam<RightsCase> {};

TEST_P(FolderRights, TellWhetherAStandardUserCouldReplaceTheExe)
{
    EXPECT_EQ(shell::changeableByStandardUsers(GetParam().rights), GetParam().changeable);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, FolderRights,
    ::testing::Values(
        RightsCase{"ProgramFiles", programFiles(), false},
        RightsCase{"AnInstallByAnAdministratorOwnedByTheGroup",
                   {Administrators, {{allow(System, FullControl), allow(Administrators, FullControl),
                                      allow(Users, ReadAndExecute)}}},
                   false},
        RightsCase{"ACreatorOwnerEntryAppliesToChildrenOnly", programFiles({inherited(Users, GenericAll)}), false},
        RightsCase{"TheCashiersProfile",
                   {Cashier, {{allow(System, FullControl), allow(Administrators, FullControl),
                               allow(Cashier, FullControl)}}},
                   true},
        RightsCase{"OwnedByTheCashierWithoutAnyEntryOfHis",
                   {Cashier, {{allow(System, FullControl), allow(Administrators, FullControl)}}}, true},
        RightsCase{"AFolderAtTheRootOfC",
                   {Administrators, {{allow(System, FullControl), allow(Administrators, FullControl),
                                      allow(Users, ReadAndExecute), allow(Users, AddSubfolder),
                                      allow(Users, AddFile), allow(AuthenticatedUsers, Modify)}}},
                   true},
        RightsCase{"UsersMayAddAFile", programFiles({allow(Users, AddFile)}), true},
        RightsCase{"UsersMayDeleteAChild", programFiles({allow(Users, DeleteChild)}), true},
        RightsCase{"EveryoneMayChangeTheAccessList", programFiles({allow(Everyone, WriteDac)}), true},
        RightsCase{"AGenericWriteForTheCashier", programFiles({allow(Cashier, GenericWrite)}), true},
        // Which entry wins depends on the order and the groups of a token: an
        // allow entry counts whatever denies it.
        RightsCase{"ADenyDoesNotOutweighAnAllow", programFiles({deny(Users, FullControl), allow(Users, Modify)}),
                   true},
        RightsCase{"NoAccessListAtAll", {TrustedInstaller, std::nullopt}, true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
