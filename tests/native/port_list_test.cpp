#include "platform/linux/posix/device_identity.h"
#include "platform/linux/posix/port_list.h"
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
using platform::posix::stableNameOf;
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

TEST_F(FakeDev, ASaveStoresTheStableNameOfTheChosenNode)
{
    file("ttyUSB0");
    file("ttyUSB1");
    file("ttyACM0");
    folder("serial");
    folder("serial/by-id");
    link("../../ttyUSB0", "serial/by-id/usb-Zebra_DS2208-if00-port0");
    link("../../ttyUSB0", "serial/by-id/usb-Zebra_DS2208-if01-port0"); // a second name for one device
    link("../../ttyACM0", "serial/by-id/usb-Honeywell_1900-if00");
    struct Case {
        const char* chosen;
        const char* stored; // "" when there is no better name
    };
    for (const Case& row : {Case{"ttyUSB0", "serial/by-id/usb-Zebra_DS2208-if00-port0"},
                            Case{"ttyACM0", "serial/by-id/usb-Honeywell_1900-if00"},
                            Case{"ttyUSB1", ""}, // a cheap adapter that has no such name
                            Case{"serial/by-id/usb-Honeywell_1900-if00", ""},
                            Case{"ttyUSB7", ""}}) { // unplugged
        SCOPED_TRACE(row.chosen);
        const std::string expected = *row.stored != '\0' ? at(row.stored) : std::string();
        EXPECT_EQ(stableNameOf(at(row.chosen), root_), expected);
    }
}

// Stands for /sys: the USB device of a serial adapter, plugged into a socket,
// with or without a serial number, and its tty node.
class FakeSys : public FakeDev {
protected:
    void SetUp() override
    {
        FakeDev::SetUp();
        for (const char* name : {"dev", "sys", "sys/class", "sys/class/tty", "sys/devices", "sys/devices/usb1"})
            folder(name);
        sys_ = at("sys");
    }

    void plug(const std::string& node, const std::string& socket, const std::string& serial)
    {
        const std::string usb = "sys/devices/usb1/" + socket;
        if (access(at(usb).c_str(), F_OK) != 0) folder(usb);
        write(usb + "/idVendor", "0403\n");
        write(usb + "/idProduct", "6001\n");
        ::unlink(at(usb + "/serial").c_str());
        if (!serial.empty()) write(usb + "/serial", serial + "\n");
        const std::string port = usb + "/" + socket + ":1.0";
        if (access(at(port).c_str(), F_OK) != 0) folder(port);
        const std::string ttyDevice = port + "/" + node;
        if (access(at(ttyDevice).c_str(), F_OK) != 0) folder(ttyDevice);
        const std::string classEntry = "sys/class/tty/" + node;
        ::unlink(at(classEntry + "/device").c_str());
        ::rmdir(at(classEntry).c_str());
        folder(classEntry);
        link(at(ttyDevice), classEntry + "/device");
        if (access(at("dev/" + node).c_str(), F_OK) != 0) file("dev/" + node);
    }

    void write(const std::string& name, const std::string& text)
    {
        const int fd = open(at(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0) << name;
        ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        close(fd);
    }

    std::string sys_;
};

TEST_F(FakeSys, TheIdentityIsTheUsbSerialNumberAndTheDevice)
{
    plug("ttyUSB0", "1-2", "A50285BI");
    folder("dev/serial");
    folder("dev/serial/by-id");
    link("../../ttyUSB0", "dev/serial/by-id/usb-FTDI_FT232R_A50285BI-if00-port0");
    const platform::posix::DeviceIdentity identity = platform::posix::deviceIdentityOf(at("dev/ttyUSB0"), sys_);
    EXPECT_EQ(identity.usbSerial, "0403:6001:A50285BI");
    EXPECT_EQ(identity.devicePath, at("sys/devices/usb1/1-2/1-2:1.0/ttyUSB0"));
    EXPECT_EQ(platform::posix::deviceIdentityOf(at("dev/serial/by-id/usb-FTDI_FT232R_A50285BI-if00-port0"), sys_),
              identity);
}

TEST_F(FakeSys, ANodeSysfsDoesNotKnowHasNoIdentity)
{
    file("dev/pty-link"); // a pty, a node in a test folder
    EXPECT_FALSE(platform::posix::deviceIdentityOf(at("dev/pty-link"), sys_).known());
    EXPECT_FALSE(platform::posix::deviceIdentityOf(at("dev/ttyUSB9"), sys_).known());
}

TEST_F(FakeSys, AfterARePlugTheNodeIsTheSameDeviceOrAnother)
{
    struct Plug {
        const char* socket;
        const char* serial;
    };
    struct Case {
        const char* name;
        Plug before, after;
        bool other;
    };
    for (const Case& row : {
             Case{"the same scanner again", {"1-2", "A50285BI"}, {"1-2", "A50285BI"}, false},
             Case{"the same scanner in another socket", {"1-2", "A50285BI"}, {"1-3", "A50285BI"}, false},
             Case{"the printer's adapter in that socket", {"1-2", "A50285BI"}, {"1-2", "FT9XK2L1"}, true},
             Case{"an adapter without a serial number there", {"1-2", "A50285BI"}, {"1-2", ""}, true},
             Case{"a cheap adapter in the same socket", {"1-2", ""}, {"1-2", ""}, false},
             Case{"a cheap adapter in another socket", {"1-2", ""}, {"1-3", ""}, true},
         }) {
        SCOPED_TRACE(row.name);
        plug("ttyUSB0", row.before.socket, row.before.serial);
        const auto before = platform::posix::deviceIdentityOf(at("dev/ttyUSB0"), sys_);
        plug("ttyUSB0", row.after.socket, row.after.serial);
        const auto now = platform::posix::deviceIdentityOf(at("dev/ttyUSB0"), sys_);
        EXPECT_EQ(platform::posix::isOtherDevice(before, now), row.other);
    }
    // What cannot be told apart is not refused.
    EXPECT_FALSE(platform::posix::isOtherDevice({}, platform::posix::deviceIdentityOf(at("dev/ttyUSB0"), sys_)));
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
