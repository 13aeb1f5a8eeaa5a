// The installer's pages as a person goes through them, with an integrator's
// settings file given: the folder, the two tick boxes, the finish. With TAVRINO_SHOTS set (a Linux folder) every page
// waits for its screenshot: the test writes NAME.ready there and goes on once
// NAME.done exists.
#include "tests/win/installer_fixture.h"
#include "platform/win32/text.h"
#include <cstdlib>

namespace {

using namespace wintest;

constexpr char ProjectVersion[] = TAVRINO_PROJECT_VERSION;
// "Запускать Tavrino при входе в систему", "Запустить Tavrino сейчас"
constexpr char AutostartText[] = "\xC7\xE0\xEF\xF3\xF1\xEA\xE0\xF2\xFC Tavrino \xEF\xF0\xE8 \xE2\xF5\xEE\xE4\xE5 \xE2 "
                                 "\xF1\xE8\xF1\xF2\xE5\xEC\xF3";
constexpr char RunNowText[] = "\xC7\xE0\xEF\xF3\xF1\xF2\xE8\xF2\xFC Tavrino \xF1\xE5\xE9\xF7\xE0\xF1";

BOOL CALLBACK collect(HWND window, LPARAM found)
{
    reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
    return TRUE;
}

class InstallerPages : public InstallerTest {
protected:
    platform::win32::UniqueHandle installer;
    DWORD processId = 0;
    HWND main = nullptr;

    void SetUp() override
    {
        InstallerTest::SetUp();
        auto started = startProcess(L"\"" + setup + L"\" /PRM=\"" + preparedSettings(tillSettings()) + L"\"");
        installer = std::move(started.handle);
        processId = started.id;
        main = findProcessWindow(processId, L"#32770", 20000);
        ASSERT_NE(main, nullptr);
    }

    // A control of the shown page whose class and text match, once there.
    HWND waitForControl(const wchar_t* className, const std::string& textStart, unsigned timeoutMs = 20000) const
    {
        const ULONGLONG deadline = GetTickCount64() + timeoutMs;
        do {
            std::vector<HWND> all;
            EnumChildWindows(main, collect, reinterpret_cast<LPARAM>(&all));
            for (HWND window : all) {
                wchar_t name[64] = {};
                GetClassNameW(window, name, 64);
                if (lstrcmpiW(name, className) == 0 && IsWindowVisible(window) &&
                    windowText(window).rfind(textStart, 0) == 0)
                    return window;
            }
            pumpMessages(100);
        } while (GetTickCount64() < deadline);
        return nullptr;
    }

    void screenshot(const std::string& name) const
    {
        const char* folder = std::getenv("TAVRINO_SHOTS");
        if (folder == nullptr) return;
        pumpMessages(500); // let the page paint
        const std::wstring stem = fromLinuxPath(std::string(folder) + "/" + name);
        writeFileBytes(stem + L".ready", "");
        for (int i = 0; i < 300 && !exists(stem + L".done"); ++i) Sleep(100);
    }
};

TEST_F(InstallerPages, LeadFromTheFolderThroughTheTwoTickBoxesToTheFinish)
{
    const std::string version = ProjectVersion;
    // Wine runs it as an administrator, who is asked first; per user unless ticked.
    HWND allUsers = waitForControl(L"Button", texts::InstallForAllUsers);
    ASSERT_NE(allUsers, nullptr);
    EXPECT_EQ(SendMessageW(allUsers, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    screenshot("0-for-whom");
    ASSERT_TRUE(nextFrom(main, texts::InstallForAllUsers));

    ASSERT_NE(waitForControl(L"Edit", platform::win32::fromWide(defaultFolder)), nullptr)
        << "the folder page offers the per-user folder";
    // "Установка Tavrino <version> ", the space standing for the page's empty subcaption
    EXPECT_EQ(windowText(main), "\xD3\xF1\xF2\xE0\xED\xEE\xE2\xEA\xE0 Tavrino " + version + " ");
    screenshot("1-folder");
    ASSERT_TRUE(nextFrom(main, platform::win32::fromWide(defaultFolder)));

    HWND autostart = waitForControl(L"Button", AutostartText);
    HWND runNow = waitForControl(L"Button", RunNowText);
    ASSERT_NE(autostart, nullptr);
    ASSERT_NE(runNow, nullptr);
    EXPECT_EQ(windowText(autostart), AutostartText);
    EXPECT_EQ(windowText(runNow), RunNowText);
    EXPECT_EQ(SendMessageW(autostart, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageW(runNow, BM_GETCHECK, 0, 0), BST_CHECKED);
    screenshot("2-options");
    SendMessageW(autostart, BM_CLICK, 0, 0);
    ASSERT_EQ(SendMessageW(autostart, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    ASSERT_TRUE(nextFrom(main, AutostartText));

    // "Завершение работы мастера установки Tavrino <version>"
    HWND finish = waitForControl(L"Static", "\xC7\xE0\xE2\xE5\xF0\xF8\xE5\xED\xE8\xE5 \xF0\xE0\xE1\xEE\xF2\xFB "
                                            "\xEC\xE0\xF1\xF2\xE5\xF0\xE0 \xF3\xF1\xF2\xE0\xED\xEE\xE2\xEA\xE8 Tavrino " +
                                                version);
    ASSERT_NE(finish, nullptr);
    EXPECT_EQ(windowText(GetDlgItem(main, IDOK)), "&\xC3\xEE\xF2\xEE\xE2\xEE"); // "&Готово"
    screenshot("3-finish");
    ASSERT_TRUE(nextFrom(main, windowText(finish)));
    EXPECT_EQ(exitCodeAfter(installer.get(), 20000), std::optional<DWORD>(0));

    EXPECT_FALSE(exists(startupLink)) << "the cleared tick box holds";
    EXPECT_EQ(shortcutTarget(menuLink), defaultFolder + L"\\Tavrino.exe");
    EXPECT_NE(connectedForm(defaultFolder), nullptr) << "started now, with the given settings";
}

} // namespace
