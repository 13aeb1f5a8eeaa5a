#pragma once
// What the installer tests share: the installed copy at work, where a
// per-user install goes, and running the installer (TAVRINO_SETUP, a Linux path).
#include "tests/win/expected_texts.h"
#include "tests/win/install_checks.h"
#include "tests/win/target_process.h"
#include "tests/win/tavrino_app.h"
#include "tests/win/till_settings.h"
#include <gtest/gtest.h>

namespace wintest {

inline const std::wstring UninstallKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tavrino";

// The settings window of the copy running from that folder, once its
// port is open.
inline HWND connectedForm(const std::wstring& folder)
{
    HWND instance = instanceWindow(folder + L"\\Tavrino.exe", 30000);
    if (instance == nullptr) return nullptr;
    HWND form = findProcessWindow(processOf(instance), L"TfrmTavrino", 10000);
    if (form == nullptr) return nullptr;
    // Controls are found by their place, which holds only once the window is
    // built: the button is looked up afresh each time.
    const ULONGLONG deadline = GetTickCount64() + 30000;
    while (windowText(controlOf(form, "btnConnect")) != texts::Disconnect) {
        if (GetTickCount64() > deadline) return nullptr;
        Sleep(50);
    }
    return form;
}

// The settings window shows what the till's settings file (tillSettings)
// holds; the title is "scan receiver", the port COM7 and the rate 9600.
inline void expectTillSettingsShown(HWND form, bool maximize, const std::string& delay)
{
    EXPECT_EQ(windowText(controlOf(form, "edtAppName")), "scan receiver");
    EXPECT_EQ(SendMessageW(controlOf(form, "cbActivateWindow"), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageW(controlOf(form, "cbMaximizedWindow"), BM_GETCHECK, 0, 0),
              maximize ? BST_CHECKED : BST_UNCHECKED);
    EXPECT_EQ(windowText(controlOf(form, "cbComPort")), "COM7");
    EXPECT_EQ(windowText(controlOf(form, "cbBaudRate")), "9600");
    EXPECT_EQ(windowText(controlOf(form, "edtDelay")), delay);
}

inline void expectRelaysAScan()
{
    TargetWindow target(L"Scan Receiver");
    Scanner scanner;
    ASSERT_TRUE(scanner.opened());
    scanner.send("12\r");
    ASSERT_TRUE(target.waitForCount("keydown", 3)) << "received " << ::testing::PrintToString(target.codes("keydown"));
    EXPECT_EQ(target.codes("keydown"), (std::vector<int>{0x31, 0x32, 0x0D}));
}

// What an installer test starts from, and the places it looks at.
class InstallerTest : public ::testing::Test {
protected:
    const std::wstring setup = pathFromEnvironment("TAVRINO_SETUP");
    const std::wstring defaultFolder = knownFolder(FOLDERID_LocalAppData) + L"\\Programs\\Tavrino";
    const std::wstring startupLink = knownFolder(FOLDERID_Startup) + L"\\Tavrino.lnk";
    const std::wstring menuLink = knownFolder(FOLDERID_Programs) + L"\\Tavrino.lnk";
    std::vector<std::wstring> foldersUsed{defaultFolder};

    void SetUp() override { ASSERT_TRUE(exists(setup)) << "TAVRINO_SETUP names no installer"; }

    // The next test starts on a till where Tavrino was never installed: no
    // copy running, no folder, no shortcut, no uninstall entry.
    void TearDown() override
    {
        for (const auto& folder : foldersUsed) endTavrino(folder + L"\\Tavrino.exe");
        for (const auto& folder : foldersUsed) removeTree(folder);
        DeleteFileW(startupLink.c_str());
        DeleteFileW(menuLink.c_str());
        RegDeleteKeyW(HKEY_CURRENT_USER, UninstallKey.c_str());
    }

    std::optional<DWORD> runSetup(const std::wstring& arguments) const
    {
        return runAndWait(L"\"" + setup + L"\" " + arguments);
    }

    // An install that starts Tavrino in that folder: the exit code, once the
    // started copy is there (it can only be ended from then on).
    std::optional<DWORD> install(const std::wstring& arguments, const std::wstring& folder = {}) const
    {
        const auto code = runSetup(arguments);
        if (code == std::optional<DWORD>(0)) {
            EXPECT_NE(instanceWindow((folder.empty() ? defaultFolder : folder) + L"\\Tavrino.exe", 30000), nullptr)
                << "Tavrino started";
        }
        return code;
    }

    // A refused install leaves no trace of itself.
    void expectNothingInstalled() const
    {
        EXPECT_FALSE(exists(defaultFolder));
        EXPECT_FALSE(registryKeyExists(UninstallKey));
        EXPECT_FALSE(exists(menuLink));
        EXPECT_FALSE(exists(startupLink));
    }

    // Settings for COM7 as a /PRM= option.
    std::wstring tillPrm(const std::string& bytes = tillSettings()) const
    {
        return L"/PRM=\"" + preparedSettings(bytes) + L"\"";
    }

    // A settings file of the test's own, outside any install folder.
    std::wstring preparedSettings(const std::string& bytes, const std::wstring& name = L"till settings.prm") const
    {
        const std::wstring folder = uniqueTempPath(L"prepared");
        CreateDirectoryW(folder.c_str(), nullptr);
        const std::wstring path = folder + L"\\" + name;
        EXPECT_TRUE(writeFileBytes(path, bytes));
        return path;
    }
};

} // namespace wintest
