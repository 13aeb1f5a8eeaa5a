// An upgrade that cannot write a file, over a Tavrino that runs: whatever
// the installer's exit code, the till's scanner is running again when it
// ends. A file held open the way a virus scanner holds it is the failure.
#include "tests/win/installer_fixture.h"
#include "platform/win32/text.h"

namespace {

using namespace wintest;

class FailedUpgradeTest : public InstallerTest {
protected:
    const std::wstring exe = defaultFolder + L"\\Tavrino.exe";
    platform::win32::UniqueHandle oldProcess;
    DWORD oldId = 0;

    // An installed Tavrino that runs, as on the till before the upgrade.
    void installRunningCopy()
    {
        ASSERT_EQ(install(L"/S " + tillPrm()), std::optional<DWORD>(0));
        HWND instance = instanceWindow(exe, 0);
        ASSERT_NE(instance, nullptr);
        oldId = processOf(instance);
        oldProcess = openProcess(oldId);
        ASSERT_TRUE(oldProcess.valid());
    }

    void expectRunningAgain() const
    {
        EXPECT_EQ(exitCodeAfter(oldProcess.get(), 0), std::optional<DWORD>(0)) << "ended for the upgrade";
        HWND instance = instanceWindow(exe, 30000);
        ASSERT_NE(instance, nullptr) << "running again";
        EXPECT_NE(processOf(instance), oldId);
        ASSERT_NE(connectedForm(defaultFolder), nullptr);
        expectRelaysAScan();
    }
};

struct WriteFailure {
    const char* name;
    const wchar_t* heldFile; // in the install folder
    bool withPrm;            // the upgrade brings settings of its own
};

void PrintTo(const WriteFailure& failure, std::ostream* os) { *os << failure.name; }

class FailedUpgrade : public FailedUpgradeTest, public ::testing::WithParamInterface<WriteFailure> {};

TEST_P(FailedUpgrade, SilentlyEndsWithCode4AndStartsTheEndedCopyAgain)
{
    installRunningCopy();
    const auto held = holdOpen(defaultFolder + L"\\" + GetParam().heldFile);
    ASSERT_TRUE(held.valid());

    const std::wstring prm = GetParam().withPrm ? L" " + tillPrm(tillSettings(false, 20)) : L"";
    EXPECT_EQ(runSetup(L"/S" + prm), std::optional<DWORD>(4));

    expectRunningAgain();
}

INSTANTIATE_TEST_SUITE_P(HeldFiles, FailedUpgrade,
                         ::testing::Values(WriteFailure{"TheExe", L"Tavrino.exe", false},
                                           WriteFailure{"TheSettingsFile", L"Tavrino.prm", true},
                                           WriteFailure{"TheUninstaller", L"uninstall.exe", false}),
                         [](const auto& info) { return std::string(info.param.name); });

class FailedUpgradeByHand : public FailedUpgradeTest {};

// NSIS's own box: "Невозможно открыть файл для записи: ..." with
// Прервать / Повтор / Пропуск.
TEST_F(FailedUpgradeByHand, AbortOnTheFileBoxEndsWithCode4AndStartsTheEndedCopyAgain)
{
    installRunningCopy();
    const auto held = holdOpen(exe);
    ASSERT_TRUE(held.valid());

    const auto installer = startProcess(L"\"" + setup + L"\"");
    HWND wizard = findProcessWindow(installer.id, L"#32770", 20000);
    ASSERT_NE(wizard, nullptr);
    // The folder page of an upgrade shows the folder of the install before, with a closing backslash.
    // Wine runs it as an administrator, who is asked first whether it is for all users.
    ASSERT_TRUE(nextFrom(wizard, texts::InstallForAllUsers)) << "the page of the per-machine choice";
    ASSERT_TRUE(nextFrom(wizard, platform::win32::fromWide(defaultFolder + L"\\"))) << "the folder page";
    // "Запускать Tavrino при входе в систему": the page of the two tick boxes.
    ASSERT_TRUE(nextFrom(wizard, "\xC7\xE0\xEF\xF3\xF1\xEA\xE0\xF2\xFC Tavrino \xEF\xF0\xE8 \xE2\xF5\xEE\xE4\xE5 "
                                 "\xE2 \xF1\xE8\xF1\xF2\xE5\xEC\xF3"))
        << "the page of the two tick boxes";
    HWND box = processBox(installer.id, wizard, 30000);
    ASSERT_NE(box, nullptr) << "the file-error box";
    // "Невозможно открыть файл для записи: "
    EXPECT_EQ(windowText(GetDlgItem(box, 0xFFFF)).rfind("\xCD\xE5\xE2\xEE\xE7\xEC\xEE\xE6\xED\xEE \xEE\xF2\xEA\xF0"
                                                        "\xFB\xF2\xFC \xF4\xE0\xE9\xEB \xE4\xEB\xFF \xE7\xE0\xEF"
                                                        "\xE8\xF1\xE8:",
                                                        0),
              0u)
        << windowText(GetDlgItem(box, 0xFFFF));
    PostMessageW(box, WM_COMMAND, IDABORT, 0);

    // The page reports the aborted install; its Cancel button closes the installer.
    HWND cancel = GetDlgItem(wizard, IDCANCEL);
    for (int i = 0; i < 100 && !IsWindowEnabled(cancel); ++i) Sleep(100);
    PostMessageW(cancel, BM_CLICK, 0, 0);
    EXPECT_EQ(exitCodeAfter(installer.handle.get(), 20000), std::optional<DWORD>(4)) << "not 2, /PRM='s code";

    expectRunningAgain();
}

} // namespace
