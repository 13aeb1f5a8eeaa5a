// The settings file on a Linux file system: the folder is made at the
// first save, a save replaces the whole file and leaves nothing beside it,
// and errors carry the path as the file system has it.
#include "platform/linux/posix/file_access.h"
#include "platform/linux/posix/folder_entries.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class PosixFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        char name[] = "/tmp/tavrino-files.XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder = name;
    }
    void TearDown() override { std::system(("rm -rf '" + folder + "'").c_str()); }

    static std::string contentOf(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream content;
        content << file.rdbuf();
        return content.str();
    }

    std::string folder;
    platform::posix::PosixFileAccess files;
};

TEST_F(PosixFiles, TheFirstSaveMakesTheConfigurationFolder)
{
    // "~/.config/tavrino" under a home named "Әлия"
    const std::string path = folder + "/\xD3\x98\xD0\xBB\xD0\xB8\xD1\x8F/.config/tavrino/Tavrino.prm";
    files.replaceWholeFile(path, "ComPort=/dev/ttyUSB0\r\n");
    EXPECT_EQ(contentOf(path), "ComPort=/dev/ttyUSB0\r\n");
    EXPECT_TRUE(files.fileExists(path));
}

TEST_F(PosixFiles, ASaveReplacesTheWholeFileAndLeavesNothingBeside)
{
    const std::string path = folder + "/Tavrino.prm";
    files.replaceWholeFile(path, "a much longer first content\r\n");
    files.replaceWholeFile(path, "short\r\n");
    EXPECT_EQ(files.readWholeFile(path), "short\r\n");
    EXPECT_EQ(platform::posix::folderEntries(folder), std::vector<std::string>{"Tavrino.prm"});
}

TEST_F(PosixFiles, ASaveKeepsTheModeTheShopGaveTheFile)
{
    const mode_t oldUmask = umask(022);
    struct Case {
        mode_t mode;
    };
    for (const Case& row : {Case{0664}, Case{0600}, Case{0640}}) {
        SCOPED_TRACE(row.mode);
        const std::string path = folder + "/Tavrino.prm";
        std::ofstream(path) << "old\r\n";
        ASSERT_EQ(chmod(path.c_str(), row.mode), 0);
        files.replaceWholeFile(path, "new\r\n");
        struct stat status {};
        ASSERT_EQ(stat(path.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, row.mode);
        EXPECT_EQ(contentOf(path), "new\r\n");
    }
    umask(oldUmask);
}

TEST_F(PosixFiles, ASaveThroughALinkReplacesTheFileItNames)
{
    mkdir((folder + "/central").c_str(), 0755);
    mkdir((folder + "/till").c_str(), 0755);
    struct Case {
        const char* linkText;
    };
    for (const Case& row : {Case{"../central/Tavrino.prm"}, Case{nullptr}}) {
        const std::string central = folder + "/central/Tavrino.prm";
        const std::string link = folder + "/till/Tavrino.prm";
        const std::string linkText = row.linkText != nullptr ? row.linkText : central; // relative, absolute
        SCOPED_TRACE(linkText);
        std::ofstream(central) << "old\r\n";
        unlink(link.c_str());
        ASSERT_EQ(symlink(linkText.c_str(), link.c_str()), 0);

        files.replaceWholeFile(link, "new\r\n");

        struct stat status {};
        ASSERT_EQ(lstat(link.c_str(), &status), 0);
        EXPECT_TRUE(S_ISLNK(status.st_mode));
        char target[4096] = {};
        ASSERT_GT(readlink(link.c_str(), target, sizeof target - 1), 0);
        EXPECT_EQ(std::string(target), linkText);
        EXPECT_EQ(contentOf(central), "new\r\n");
        EXPECT_EQ(platform::posix::folderEntries(folder + "/central"), std::vector<std::string>{"Tavrino.prm"});
        EXPECT_EQ(platform::posix::folderEntries(folder + "/till"), std::vector<std::string>{"Tavrino.prm"});
    }
}

TEST_F(PosixFiles, AReaderOfTheOldFileKeepsReadingTheOldContent)
{
    // Another program (a backup, the shop's editor) has the file open while
    // Tavrino saves: it must see one whole file, never a half-written new one.
    const std::string path = folder + "/Tavrino.prm";
    std::ofstream(path) << "ComPort=/dev/ttyUSB0\r\n";
    const int reader = open(path.c_str(), O_RDONLY);
    ASSERT_GE(reader, 0);

    files.replaceWholeFile(path, "ComPort=/dev/ttyACM0\r\n");

    char seen[64] = {};
    const ssize_t got = pread(reader, seen, sizeof seen - 1, 0);
    close(reader);
    EXPECT_EQ(std::string(seen, got > 0 ? static_cast<std::size_t>(got) : 0), "ComPort=/dev/ttyUSB0\r\n");
    EXPECT_EQ(contentOf(path), "ComPort=/dev/ttyACM0\r\n");
}

TEST_F(PosixFiles, AFolderOfThatNameIsNoFile)
{
    mkdir((folder + "/Tavrino.prm").c_str(), 0755);
    EXPECT_FALSE(files.fileExists(folder + "/Tavrino.prm"));
}

TEST_F(PosixFiles, AFailedReadNamesThePathAndTheReason)
{
    const std::string path = folder + "/\xD0\x9A\xD0\xB0\xD1\x81\xD1\x81\xD0\xB0/Tavrino.prm"; // ".../Касса/..."
    try {
        files.readWholeFile(path);
        FAIL() << "no error";
    } catch (const platform::FileError& error) {
        EXPECT_EQ(error.text(), "Cannot open file \"" + path + "\". No such file or directory");
    }
}

TEST_F(PosixFiles, ASaveWhereNoFolderCanBeMadeFails)
{
    std::ofstream(folder + "/plain").put('x');
    const std::string path = folder + "/plain/tavrino/Tavrino.prm";
    try {
        files.replaceWholeFile(path, "x");
        FAIL() << "no error";
    } catch (const platform::FileError& error) {
        EXPECT_EQ(error.text(), "Cannot create file \"" + path + "\". Not a directory");
    }
}


// What a save flushed, in order: which file or folder, and what the target
// held at that moment.
struct Flush {
    std::string what;
    std::string targetHeld;
    bool operator==(const Flush&) const = default;
};

void PrintTo(const Flush& flush, std::ostream* os) { *os << flush.what << " when the target held \"" << flush.targetHeld << '"'; }

// After a power cut the rename must still be there, not only the new bytes:
// the new file is flushed before the rename, and the folder that holds the
// target after it.
TEST_F(PosixFiles, ASaveFlushesTheNewFileAndThenTheFolderThatHoldsTheRename)
{
    struct Case {
        const char* name;
        std::string path;   // what is saved
        std::string target; // the file it ends at
    };
    mkdir((folder + "/central").c_str(), 0755);
    mkdir((folder + "/till").c_str(), 0755);
    ASSERT_EQ(symlink("../central/Tavrino.prm", (folder + "/till/Tavrino.prm").c_str()), 0);
    const Case cases[] = {
        {"a file in its folder", folder + "/Tavrino.prm", folder + "/Tavrino.prm"},
        {"a link to a file in another folder", folder + "/till/Tavrino.prm", folder + "/central/Tavrino.prm"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        std::ofstream(row.target) << "old\r\n";
        std::vector<Flush> flushes;
        const std::string targetFolder = row.target.substr(0, row.target.find_last_of('/'));
        platform::posix::PosixFileAccess observed([&](int fd) {
            char name[4096] = {};
            const ssize_t length = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), name, sizeof name - 1);
            std::string what = length > 0 ? std::string(name, static_cast<std::size_t>(length)) : "?";
            if (what == targetFolder) what = "the target's folder";
            else if (what.rfind(row.target + ".", 0) == 0 && what.size() > 4 && what.substr(what.size() - 4) == ".tmp")
                what = "a file beside the target";
            flushes.push_back({what, contentOf(row.target)});
            return fsync(fd);
        });

        observed.replaceWholeFile(row.path, "new\r\n");

        const std::vector<Flush> expected = {{"a file beside the target", "old\r\n"}, {"the target's folder", "new\r\n"}};
        EXPECT_EQ(flushes, expected);
        EXPECT_EQ(contentOf(row.target), "new\r\n");
    }
}

} // namespace
