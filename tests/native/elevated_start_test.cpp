// Whether Tavrino starts, from what its token says and from the rights
// Windows gives the places it is started from: Program Files (owned by
// TrustedInstaller, Users may read and run), a per-user install in the
// profile (owned by the cashier), and a folder as Wine reports every one
// (owned by the prefix's user, who may do everything).
#include "shell/common/elevated_start.h"
#include <gtest/gtest.h>
#include <string>

namespace {

using shell::AccessEntry;
using shell::ElevatedStart;
using shell::ElevationType;
using shell::ObjectRights;
using shell::TokenReading;

const std::string TrustedInstaller = "S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";
const std::string System = "S-1-5-18";
const std::string Administrators = "S-1-5-32-544";
const std::string Users = "S-1-5-32-545";
const std::string Everyone = "S-1-1-0";
const std::string Cashier = "S-1-5-21-1004336348-1177238915-682003330-1001";
const std::string WineUser = "S-1-5-21-0-0-0-1000";

constexpr std::uint32_t FullControl = 0x001F01FF;
constexpr std::uint32_t Modify = 0x001301BF;
constexpr std::uint32_t ReadAndExecute = 0x001200A9;

AccessEntry allow(const std::string& sid, std::uint32_t mask) { return {sid, mask, true, false}; }

const ObjectRights ProgramFiles{TrustedInstaller,
                                {{allow(TrustedInstaller, FullControl), allow(System, Modify),
                                  allow(Administrators, Modify), allow(Users, ReadAndExecute)}}};
const ObjectRights Profile{Cashier, {{allow(System, FullControl), allow(Administrators, FullControl),
                                      allow(Cashier, FullControl)}}};
const ObjectRights WineFolder{WineUser, {{allow(System, FullControl), allow(WineUser, FullControl),
                                          allow(Everyone, ReadAndExecute)}}};
const ObjectRights UsersMayModify{TrustedInstaller, {{allow(Administrators, FullControl), allow(Users, Modify)}}};

const TokenReading StandardUser{ElevationType::Default, std::nullopt};
const TokenReading FilteredAdministrator{ElevationType::Limited, true};
const TokenReading UacElevated{ElevationType::Full, true};
const TokenReading UacElevatedTwinUnread{ElevationType::Full, std::nullopt};
const TokenReading AdministratorWithUacOff{ElevationType::Default, std::nullopt};
const TokenReading WineToken{ElevationType::Full, false};
const TokenReading Unreadable{std::nullopt, std::nullopt};

class FakePlace final : public shell::StartPlace {
public:
    FakePlace(std::optional<ObjectRights> exe, std::optional<ObjectRights> folder)
        : exe_(std::move(exe)), folder_(std::move(folder))
    {
    }
    std::optional<ObjectRights> exeRights() override { return exe_; }
    std::optional<ObjectRights> folderRights() override { return folder_; }

private:
    std::optional<ObjectRights> exe_;
    std::optional<ObjectRights> folder_;
};

struct StartCase {
    const char* name;
    TokenReading token;
    std::optional<ObjectRights> exe;
    std::optional<ObjectRights> folder;
    ElevatedStart expected;
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class ElevatedStartCases : public ::testing::TestWithParam<StartCase> {};

TEST_P(ElevatedStartCases, StartOnlyWhereNoStandardUserCanReplaceTheElevatedExe)
{
    const StartCase& c = GetParam();
    FakePlace place(c.exe, c.folder);
    EXPECT_EQ(shell::elevatedStart(shell::elevationOf(c.token), place), c.expected);
}

constexpr auto Start = ElevatedStart::Start;
constexpr auto Refuse = ElevatedStart::Refuse;

INSTANTIATE_TEST_SUITE_P(
    Starts, ElevatedStartCases,
    ::testing::Values(
        StartCase{"ACashierFromHisProfile", StandardUser, Profile, Profile, Start},
        StartCase{"AnAdministratorUnelevatedFromHisProfile", FilteredAdministrator, Profile, Profile, Start},
        StartCase{"UacElevatedFromProgramFiles", UacElevated, ProgramFiles, ProgramFiles, Start},
        StartCase{"UacElevatedFromTheProfile", UacElevated, Profile, Profile, Refuse},
        StartCase{"UacElevatedWithoutItsTwinReadFromTheProfile", UacElevatedTwinUnread, Profile, Profile, Refuse},
        StartCase{"UacOffAdministratorFromProgramFiles", AdministratorWithUacOff, ProgramFiles, ProgramFiles, Start},
        StartCase{"UacOffAdministratorFromTheProfile", AdministratorWithUacOff, Profile, Profile, Start},
        StartCase{"ElevatedWithAnExeUsersMayModifyInProgramFiles", UacElevated, UsersMayModify, ProgramFiles, Refuse},
        StartCase{"ElevatedFromAFolderUsersMayModify", UacElevated, ProgramFiles, UsersMayModify, Refuse},
        StartCase{"ElevatedWithTheExeUnreadable", UacElevated, std::nullopt, ProgramFiles, Refuse},
        StartCase{"ElevatedWithTheFolderUnreadable", UacElevated, ProgramFiles, std::nullopt, Refuse},
        StartCase{"WinesFullTokenWhoseTwinIsNoLower", WineToken, WineFolder, WineFolder, Start},
        StartCase{"ATokenThatCannotBeRead", Unreadable, Profile, Profile, Start}));

} // namespace
