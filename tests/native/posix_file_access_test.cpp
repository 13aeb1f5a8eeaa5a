// The settings file on a Linux file system: the folder is made at the
// first save, a save replaces the whole file and leaves nothing beside it,
// and errors carry the path as the file system has it.
#include "platform/linux/file_access.h"
#include "platform/linux/folder_entries.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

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

} // namespace
