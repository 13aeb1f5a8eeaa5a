#include "platform/linux/port_list.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <ftw.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using platform::posix::isSerialNodeName;
using platform::posix::portListWith;
using platform::posix::presentSerialPorts;
using Paths = std::vector<std::string>;

// A temporary folder that stands in for /dev, removed with all it holds.
class FakeDev : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/tavrino-portlist-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
    }
    void TearDown() override
    {
        if (!root_.empty())
            nftw(root_.c_str(), [](const char* path, const struct stat*, int, FTW*) { return ::remove(path); }, 16,
                 FTW_DEPTH | FTW_PHYS);
    }

    void file(const std::string& name)
    {
        const int fd = open((root_ + "/" + name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0660);
        ASSERT_GE(fd, 0) << name;
        close(fd);
    }
    void folder(const std::string& name) { ASSERT_EQ(mkdir((root_ + "/" + name).c_str(), 0755), 0) << name; }
    void link(const std::string& target, const std::string& name)
    {
        ASSERT_EQ(symlink(target.c_str(), (root_ + "/" + name).c_str()), 0) << name;
    }
    std::string at(const std::string& name) const { return root_ + "/" + name; }

    std::string root_;
};

TEST_F(FakeDev, StableNamesFirstThenEachGroupInNumberOrder)
{
    for (const char* name : {"ttyUSB10", "ttyUSB2", "ttyUSB0", "ttyACM1", "ttyACM0", "ttyS0", "ttyS1", "ttyS4",
                             "ttyS10", "ttyS31", "tty0", "tty10", "ttyUSB", "ttySAC0", "ttyAMA0", "ttyprintk",
                             "console", "sda1", "ttyUSB1a", "ttyACM-1"})
        file(name);
    folder("serial");
    folder("serial/by-id");
    folder("serial/by-path");
    link("../../ttyUSB2", "serial/by-id/usb-Zebra_DS2208-if00-port0");
    link("../../ttyACM0", "serial/by-id/usb-Honeywell_1900-if00");
    link("../../ttyUSB0", "serial/by-id/usb-FTDI_FT232R_A50285BI-if00-port0");
    link("../../ttyUSB0", "serial/by-path/pci-0000:00:14.0-usb-0:2:1.0-port0");

    std::set<std::string> asked;
    const auto isUart = [&](const std::string& path) {
        asked.insert(path);
        return path == at("ttyS0") || path == at("ttyS10");
    };

    EXPECT_EQ(presentSerialPorts(root_, isUart),
              (Paths{at("serial/by-id/usb-FTDI_FT232R_A50285BI-if00-port0"),
                     at("serial/by-id/usb-Honeywell_1900-if00"), at("serial/by-id/usb-Zebra_DS2208-if00-port0"),
                     at("ttyUSB0"), at("ttyUSB2"), at("ttyUSB10"), at("ttyACM0"), at("ttyACM1"), at("ttyS0"),
                     at("ttyS10")}));
    // Only the ttyS nodes need the check.
    EXPECT_EQ(asked, (std::set<std::string>{at("ttyS0"), at("ttyS1"), at("ttyS4"), at("ttyS10"), at("ttyS31")}));
}

TEST_F(FakeDev, WithoutByIdFolderTheNodesAlone)
{
    file("ttyACM3");
    file("ttyUSB1");
    file("ttyS2");
    EXPECT_EQ(presentSerialPorts(root_, [](const std::string&) { return true; }),
              (Paths{at("ttyUSB1"), at("ttyACM3"), at("ttyS2")}));
}

TEST_F(FakeDev, NoCheckMeansNoTtyS)
{
    file("ttyS0");
    file("ttyUSB0");
    EXPECT_EQ(presentSerialPorts(root_, nullptr), (Paths{at("ttyUSB0")}));
}

TEST_F(FakeDev, EmptyByIdFolderAndNoNodes)
{
    folder("serial");
    folder("serial/by-id");
    file("tty1");
    EXPECT_EQ(presentSerialPorts(root_, [](const std::string&) { return true; }), Paths{});
}

TEST_F(FakeDev, DanglingByIdLinkIsStillItsName)
{
    // udev removes it a moment later; until then it is what the folder says.
    folder("serial");
    folder("serial/by-id");
    link("../../ttyUSB7", "serial/by-id/usb-gone");
    EXPECT_EQ(presentSerialPorts(root_, nullptr), (Paths{at("serial/by-id/usb-gone")}));
}

TEST_F(FakeDev, ARegularFileIsNoUart)
{
    file("notatty");
    EXPECT_FALSE(platform::posix::isRealUart(at("notatty")));
    EXPECT_FALSE(platform::posix::isRealUart(at("missing")));
}

TEST(PortListMissingRoot, GivesNothing)
{
    EXPECT_EQ(presentSerialPorts("/nonexistent/tavrino-dev", [](const std::string&) { return true; }), Paths{});
}

struct SavedCase {
    const char* name;
    Paths present;
    std::string saved;
    Paths expected;
};

void PrintTo(const SavedCase& c, std::ostream* os) { *os << c.name; }

class PortListWithSaved : public ::testing::TestWithParam<SavedCase> {};

TEST_P(PortListWithSaved, KeepsTheSavedPort)
{
    const SavedCase& c = GetParam();
    EXPECT_EQ(portListWith(c.present, c.saved), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PortListWithSaved,
    ::testing::Values(
        SavedCase{"PresentStaysWhereItIs", {"/dev/serial/by-id/usb-A", "/dev/ttyUSB0"}, "/dev/ttyUSB0",
                  {"/dev/serial/by-id/usb-A", "/dev/ttyUSB0"}},
        SavedCase{"UnpluggedGoesLast", {"/dev/ttyUSB0", "/dev/ttyS0"}, "/dev/serial/by-id/usb-A",
                  {"/dev/ttyUSB0", "/dev/ttyS0", "/dev/serial/by-id/usb-A"}},
        SavedCase{"NothingPresent", {}, "/dev/ttyACM0", {"/dev/ttyACM0"}},
        SavedCase{"NoSavedPort", {"/dev/ttyUSB0"}, "", {"/dev/ttyUSB0"}},
        SavedCase{"NothingAtAll", {}, "", {}},
        SavedCase{"PathsDifferInCase", {"/dev/ttyusb0"}, "/dev/ttyUSB0", {"/dev/ttyusb0", "/dev/ttyUSB0"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct NodeNameCase {
    const char* name;
    bool serial;
};

class SerialNodeName : public ::testing::TestWithParam<NodeNameCase> {};

TEST_P(SerialNodeName, IsAGroupPrefixAndANumber)
{
    EXPECT_EQ(isSerialNodeName(GetParam().name), GetParam().serial) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Rows, SerialNodeName,
                         ::testing::Values(NodeNameCase{"ttyUSB0", true}, NodeNameCase{"ttyUSB12", true},
                                           NodeNameCase{"ttyACM0", true}, NodeNameCase{"ttyS31", true},
                                           NodeNameCase{"ttyUSB", false}, NodeNameCase{"ttyS", false},
                                           NodeNameCase{"ttySAC0", false}, NodeNameCase{"ttyAMA0", false},
                                           NodeNameCase{"tty0", false}, NodeNameCase{"ttyUSB0x", false},
                                           NodeNameCase{"xttyUSB0", false}, NodeNameCase{"", false}));

} // namespace
