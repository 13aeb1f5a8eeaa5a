// The settings file on a real (Wine) file system: where it is found, and what
// reading and replacing do when the file is busy or cannot be written.
#include "platform/win32/file_access.h"
#include "platform/win32/handles.h"
#include "platform/win32/text.h"
#include "settings/settings_file.h"
#include "tests/win/target_process.h"
#include "tests/win/test_files.h"
#include <gtest/gtest.h>
#include <cstring>
#include <optional>

namespace {

using platform::win32::fromWide;
using platform::win32::systemErrorMessage;
using platform::win32::UniqueHandle;
using platform::win32::Win32FileAccess;

constexpr char ChildFlag[] = "--load-settings-child";

void writeBytes(const std::wstring& path, const std::string& bytes)
{
    ASSERT_TRUE(wintest::writeFileBytes(path, bytes)) << "cannot write " << fromWide(path);
}

// A fresh directory named with letters both in Windows-1251 and outside it
// ("Настройки José Әлия", as a user's profile may be), so a path that
// passed through that code page would name another folder; removed with
// all it holds.
class SettingsFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        root_ = wintest::uniqueTempPath(L"settings") + L"\\";
        dir = root_ + L"\x041D\x0430\x0441\x0442\x0440\x043E\x0439\x043A\x0438 Jos\x00E9 \x04D8\x043B\x0438\x044F\\";
        ASSERT_TRUE(CreateDirectoryW(root_.c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryW(dir.c_str(), nullptr));
        target = dir + L"Tavrino.prm";
    }
    void TearDown() override { wintest::removeTree(root_); }

    std::wstring dir;
    std::wstring target;
    Win32FileAccess files;

private:
    std::wstring root_;
};

const std::string OldContent = "ComPort=COM1\r\n\xC7\xE0\xE4\xE5\xF0\xE6\xEA\xE0=50\r\n"; // Задержка=50
const std::string NewContent = "BaudRate=9600\r\n";

// --- where the file is found ----------------------------------------------

enum class Beside { File, Nothing, Directory };

struct PlacementCase {
    const char* name;
    Beside beside;
    int expectedDelay; // the child's exit code
};

void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }

class Placement : public SettingsFiles, public ::testing::WithParamInterface<PlacementCase> {};

// A copy of this program loads the settings, and saves them again, while its
// working directory holds a decoy file; only the one beside the copy may count.
TEST_P(Placement, OnlyTheFileBesideTheExecutableCounts)
{
    const std::wstring app = dir + L"app\\", elsewhere = dir + L"elsewhere\\";
    ASSERT_TRUE(CreateDirectoryW(app.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(elsewhere.c_str(), nullptr));
    writeBytes(elsewhere + L"Tavrino.prm", "\xC7\xE0\xE4\xE5\xF0\xE6\xEA\xE0=150\r\n");
    if (GetParam().beside == Beside::File)
        writeBytes(app + L"Tavrino.prm", "\xC7\xE0\xE4\xE5\xF0\xE6\xEA\xE0=77\r\n");
    if (GetParam().beside == Beside::Directory) {
        ASSERT_TRUE(CreateDirectoryW((app + L"Tavrino.prm").c_str(), nullptr));
    }

    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    const std::wstring copy = app + L"child.exe";
    ASSERT_TRUE(CopyFileW(self, copy.c_str(), TRUE));

    std::wstring commandLine = L"\"" + copy + L"\" " + platform::win32::toWide(ChildFlag);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    ASSERT_TRUE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               elsewhere.c_str(), &startup, &info));
    CloseHandle(info.hThread);
    UniqueHandle process(info.hProcess);
    ASSERT_EQ(WaitForSingleObject(process.get(), 60000), WAIT_OBJECT_0);
    DWORD exitCode = 0;
    GetExitCodeProcess(process.get(), &exitCode);
    EXPECT_EQ(exitCode, static_cast<DWORD>(GetParam().expectedDelay));
    if (GetParam().beside != Beside::Directory) {
        EXPECT_EQ(wintest::fileBytes(app + L"Tavrino.prm"),
                  "\xC7\xE0\xE4\xE5\xF0\xE6\xEA\xE0=" + std::to_string(GetParam().expectedDelay) + "\r\n");
    }
    EXPECT_EQ(wintest::fileBytes(elsewhere + L"Tavrino.prm"), "\xC7\xE0\xE4\xE5\xF0\xE6\xEA\xE0=150\r\n");
}

INSTANTIATE_TEST_SUITE_P(Rows, Placement,
                         ::testing::Values(PlacementCase{"File", Beside::File, 77},
                                           PlacementCase{"NoFile", Beside::Nothing, 30},
                                           PlacementCase{"DirectoryOfThatName", Beside::Directory, 30}));

// --- reading ----------------------------------------------------------------

TEST_F(SettingsFiles, ReadGivesEveryByte)
{
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    writeBytes(target, all);
    EXPECT_TRUE(files.fileExists(target));
    EXPECT_EQ(files.readWholeFile(target), all);
}

TEST_F(SettingsFiles, ReadSharesWithOtherReaders)
{
    writeBytes(target, OldContent);
    UniqueHandle reader(CreateFileW(target.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(reader);
    EXPECT_EQ(files.readWholeFile(target), OldContent);
}

class HeldForWriting : public SettingsFiles, public ::testing::WithParamInterface<DWORD> {};

TEST_P(HeldForWriting, ReadFailsWithTheSystemsReason)
{
    writeBytes(target, OldContent);
    UniqueHandle writer(CreateFileW(target.c_str(), GENERIC_WRITE, GetParam(), nullptr,
                                    OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(writer);
    EXPECT_TRUE(files.fileExists(target));
    try {
        files.readWholeFile(target);
        FAIL() << "read succeeded";
    } catch (const platform::FileError& error) {
        EXPECT_TRUE(error.text() == L"Cannot open file \"" + target + L"\". " +
                                        systemErrorMessage(ERROR_SHARING_VIOLATION))
            << error.what();
    }
}

// A writer that shares nothing, and one that lets others read: a reader that
// shares only reading cannot open the file beside either.
INSTANTIATE_TEST_SUITE_P(Sharing, HeldForWriting,
                         ::testing::Values(DWORD{0}, DWORD{FILE_SHARE_READ}));

// --- saving -----------------------------------------------------------------

TEST_F(SettingsFiles, SaveReplacesALongerFileAndLeavesNothingElse)
{
    writeBytes(target, OldContent + OldContent);
    files.replaceWholeFile(target, NewContent);
    EXPECT_EQ(wintest::fileBytes(target), NewContent);
    EXPECT_EQ(wintest::folderContents(dir), std::vector<std::wstring>{L"Tavrino.prm"});
}

TEST_F(SettingsFiles, SaveCreatesAMissingFile)
{
    files.replaceWholeFile(target, NewContent);
    EXPECT_EQ(wintest::fileBytes(target), NewContent);
    EXPECT_EQ(wintest::folderContents(dir), std::vector<std::wstring>{L"Tavrino.prm"});
}

TEST_F(SettingsFiles, SaveIntoAMissingDirectoryNamesTheSettingsFile)
{
    const std::wstring path = dir + L"missing\\Tavrino.prm";
    try {
        files.replaceWholeFile(path, NewContent);
        FAIL() << "save succeeded";
    } catch (const platform::FileError& error) {
        EXPECT_TRUE(error.text() ==
                    L"Cannot create file \"" + path + L"\". " + systemErrorMessage(ERROR_PATH_NOT_FOUND))
            << error.what();
    }
    EXPECT_TRUE(wintest::folderContents(dir).empty());
}

TEST_F(SettingsFiles, SaveOverAReadOnlyFileFailsAndKeepsIt)
{
    writeBytes(target, OldContent);
    ASSERT_TRUE(SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_READONLY));
    try {
        files.replaceWholeFile(target, NewContent);
        FAIL() << "save succeeded";
    } catch (const platform::FileError& error) {
        EXPECT_TRUE(error.text() ==
                    L"Cannot create file \"" + target + L"\". " + systemErrorMessage(ERROR_ACCESS_DENIED))
            << error.what();
    }
    EXPECT_EQ(wintest::fileBytes(target), OldContent);
    EXPECT_EQ(wintest::folderContents(dir), std::vector<std::wstring>{L"Tavrino.prm"});
}

// What a handle reads from the start of its file.
std::string readThrough(HANDLE file)
{
    SetFilePointer(file, 0, nullptr, FILE_BEGIN);
    char buffer[256];
    DWORD read = 0;
    if (!ReadFile(file, buffer, sizeof(buffer), &read, nullptr)) return "(read failed)";
    return std::string(buffer, read);
}

// Another program has the file open while we save: the temporary file is
// written, then the replace may be refused. Either way the file holds the old
// or the new content whole, and no temporary file stays behind. A save is a
// swap, never a write into the file in place: the other program goes on
// reading the old content whole.
class HeldWhileSaving : public SettingsFiles, public ::testing::WithParamInterface<DWORD> {};

TEST_P(HeldWhileSaving, LeavesOldOrNewContentNeverAMix)
{
    writeBytes(target, OldContent);
    std::optional<std::wstring> failure;
    {
        UniqueHandle holder(CreateFileW(target.c_str(), GENERIC_READ, GetParam(), nullptr,
                                        OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(holder);
        try {
            files.replaceWholeFile(target, NewContent);
        } catch (const platform::FileError& error) {
            failure = error.text();
        }
        EXPECT_EQ(readThrough(holder.get()), OldContent) << "the holder's file was written over";
    }
    if (failure) {
        EXPECT_EQ(failure->rfind(L"Cannot create file \"" + target + L"\". ", 0), 0u) << fromWide(*failure);
        EXPECT_EQ(wintest::fileBytes(target), OldContent);
    } else {
        EXPECT_EQ(wintest::fileBytes(target), NewContent);
    }
    EXPECT_EQ(wintest::folderContents(dir), std::vector<std::wstring>{L"Tavrino.prm"});
}

INSTANTIATE_TEST_SUITE_P(Sharing, HeldWhileSaving,
                         ::testing::Values(DWORD{FILE_SHARE_READ},
                                           DWORD{FILE_SHARE_READ | FILE_SHARE_WRITE},
                                           DWORD{FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE}));

} // namespace

int main(int argc, char** argv)
{
    // The child of the placement test: load the settings as the program
    // would, save them back, and report the delay as the exit code.
    if (argc == 2 && std::strcmp(argv[1], ChildFlag) == 0) {
        try {
            Win32FileAccess files;
            const settings::LoadedSettings loaded = settings::loadSettings(files);
            try {
                settings::SettingsValues values;
                values.delay = loaded.delay;
                settings::saveSettings(files, values);
            } catch (const platform::FileError&) {
                // A directory of that name cannot be replaced: the load is what counts.
            }
            return loaded.delay;
        } catch (...) {
            return 1;
        }
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
