// An upgrade over a Tavrino that does not end when asked: one busy for 20 s
// (a long scan at a 200 ms pause, a slow port), whose close request would
// end it once the installer had given up, and one that never obeys. The
// installer ends it for good after its 15 s and starts the new copy; only a
// copy that cannot be ended at all (its process refuses, as an elevated one
// refuses the user's installer) makes it give up with exit code 3, and then
// its request to end is taken back: the copy, busy still, runs on once it is
// free again, as the installer said it would.
#include "tests/win/installer_fixture.h"

namespace {

using namespace wintest;

class RunningCopyTest : public InstallerTest {
protected:
    const std::wstring exe = defaultFolder + L"\\Tavrino.exe";
    StartedProcess copy;

    // The installed Tavrino, replaced by a hung_copy.exe of that exe.
    void installAndRunInstead(const std::wstring& behaviour)
    {
        ASSERT_EQ(install(L"/S " + tillPrm()), std::optional<DWORD>(0));
        ASSERT_EQ(endTavrino(exe), std::optional<DWORD>(0));
        copy = startProcess(L"\"" + programDirectory() + L"hung_copy.exe\" \"" + exe + L"\" " + behaviour);
        HWND instance = instanceWindow(exe, 20000);
        ASSERT_NE(instance, nullptr);
        ASSERT_EQ(processOf(instance), copy.id);
    }

    void TearDown() override
    {
        if (copy.handle) TerminateProcess(copy.handle.get(), 0);
        InstallerTest::TearDown();
    }
};

struct BusyCase {
    const char* name;
    const wchar_t* behaviour; // hung_copy.exe's
};

void PrintTo(const BusyCase& c, std::ostream* os) { *os << c.name; }

class BusyCopy : public RunningCopyTest, public ::testing::WithParamInterface<BusyCase> {};

TEST_P(BusyCopy, IsEndedForGoodAndTheNewCopyRuns)
{
    installAndRunInstead(GetParam().behaviour);

    EXPECT_EQ(runSetup(L"/S"), std::optional<DWORD>(0));

    EXPECT_EQ(exitCodeAfter(copy.handle.get(), 0), std::optional<DWORD>(1)) << "ended by the installer, not by itself";
    HWND instance = instanceWindow(exe, 30000);
    ASSERT_NE(instance, nullptr) << "the new copy runs";
    EXPECT_NE(processOf(instance), copy.id);
    ASSERT_NE(connectedForm(defaultFolder), nullptr);
    expectRelaysAScan();
}

INSTANTIATE_TEST_SUITE_P(Copies, BusyCopy,
                         ::testing::Values(BusyCase{"BusyFor20sThenObeying", L"busy 20000"},
                                           BusyCase{"NeverObeying", L"hung"}),
                         [](const auto& info) { return std::string(info.param.name); });

class UnendingCopy : public RunningCopyTest {};

TEST_F(UnendingCopy, MakesTheUpgradeGiveUpWithCode3AndReplaceNothing)
{
    installAndRunInstead(L"hung guarded");
    const auto settingsBefore = fileBytes(defaultFolder + L"\\Tavrino.prm");

    EXPECT_EQ(runSetup(L"/S " + tillPrm(tillSettings(false, 150, "COM7", "Kassa 5"))), std::optional<DWORD>(3));

    EXPECT_EQ(exitCodeAfter(copy.handle.get(), 0), std::nullopt) << "it runs on";
    EXPECT_EQ(processOf(instanceWindow(exe, 0)), copy.id) << "and no second copy was started";
    EXPECT_EQ(fileBytes(defaultFolder + L"\\Tavrino.prm"), settingsBefore) << "the given settings were not put in";
}

} // namespace

namespace {

class UnendingBusyCopy : public RunningCopyTest {};

TEST_F(UnendingBusyCopy, RunsOnAfterTheUpgradeGaveUp)
{
    installAndRunInstead(L"busy 20000 guarded");
    const ULONGLONG started = GetTickCount64();

    EXPECT_EQ(runSetup(L"/S"), std::optional<DWORD>(3));

    // Free again at 20 s, it would take a request still queued and end.
    const ULONGLONG free = started + 20000 + 3000;
    const ULONGLONG now = GetTickCount64();
    EXPECT_EQ(exitCodeAfter(copy.handle.get(), now < free ? static_cast<unsigned>(free - now) : 0), std::nullopt)
        << "it runs on";
    EXPECT_EQ(processOf(instanceWindow(exe, 0)), copy.id);
}

} // namespace
