// The installer run by a deployment tool as LocalSystem installs nothing
// and says so with exit code 5. LocalSystem is out of reach under Wine: the
// installer under test (TAVRINO_SETUP) is a build that takes the test's own
// account for LocalSystem (tests/wine/account_test.sh).
#include "tests/win/installer_fixture.h"

namespace {

using namespace wintest;

class WrongAccount : public InstallerTest {
protected:
    void expectNothingDone() const
    {
        expectNothingInstalled();
        EXPECT_EQ(instanceWindow(defaultFolder + L"\\Tavrino.exe", 2000), nullptr) << "nothing started";
    }
};

TEST_F(WrongAccount, SilentlyInstallsNothingAndEndsWithCode5)
{
    EXPECT_EQ(runSetup(L"/S " + tillPrm()), std::optional<DWORD>(5));
    expectNothingDone();
}

TEST_F(WrongAccount, TellsWhereToRunItInABox)
{
    const auto installer = startProcess(L"\"" + setup + L"\"");
    HWND box = findProcessWindow(installer.id, L"#32770", 20000);
    ASSERT_NE(box, nullptr);
    for (int i = 0; i < 50 && windowText(GetDlgItem(box, 0xFFFF)).empty(); ++i) Sleep(100);
    // "Установка запущена от имени системы (LocalSystem). Tavrino ставится для
    // пользователя: в профиле системы его не увидит ни один кассир." ...
    // "Запустите установку в сеансе кассира, например сценарием входа в систему
    // или назначением для пользователя." ... "Tavrino не установлен."
    EXPECT_EQ(windowText(GetDlgItem(box, 0xFFFF)),
              "\xD3\xF1\xF2\xE0\xED\xEE\xE2\xEA\xE0 \xE7\xE0\xEF\xF3\xF9\xE5\xED\xE0 \xEE\xF2 \xE8\xEC\xE5\xED\xE8 "
              "\xF1\xE8\xF1\xF2\xE5\xEC\xFB (LocalSystem). Tavrino \xF1\xF2\xE0\xE2\xE8\xF2\xF1\xFF \xE4\xEB\xFF "
              "\xEF\xEE\xEB\xFC\xE7\xEE\xE2\xE0\xF2\xE5\xEB\xFF: \xE2 \xEF\xF0\xEE\xF4\xE8\xEB\xE5 \xF1\xE8\xF1\xF2"
              "\xE5\xEC\xFB \xE5\xE3\xEE \xED\xE5 \xF3\xE2\xE8\xE4\xE8\xF2 \xED\xE8 \xEE\xE4\xE8\xED \xEA\xE0\xF1"
              "\xF1\xE8\xF0.\r\n\r\n\xC7\xE0\xEF\xF3\xF1\xF2\xE8\xF2\xE5 \xF3\xF1\xF2\xE0\xED\xEE\xE2\xEA\xF3 \xE2 "
              "\xF1\xE5\xE0\xED\xF1\xE5 \xEA\xE0\xF1\xF1\xE8\xF0\xE0, \xED\xE0\xEF\xF0\xE8\xEC\xE5\xF0 \xF1\xF6\xE5"
              "\xED\xE0\xF0\xE8\xE5\xEC \xE2\xF5\xEE\xE4\xE0 \xE2 \xF1\xE8\xF1\xF2\xE5\xEC\xF3 \xE8\xEB\xE8 \xED\xE0"
              "\xE7\xED\xE0\xF7\xE5\xED\xE8\xE5\xEC \xE4\xEB\xFF \xEF\xEE\xEB\xFC\xE7\xEE\xE2\xE0\xF2\xE5\xEB\xFF."
              "\r\n\r\nTavrino \xED\xE5 \xF3\xF1\xF2\xE0\xED\xEE\xE2\xEB\xE5\xED.");
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(exitCodeAfter(installer.handle.get(), 20000), std::optional<DWORD>(5));
    expectNothingDone();
}

} // namespace
