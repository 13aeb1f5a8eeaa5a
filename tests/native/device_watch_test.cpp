#include "platform/linux/posix/device_watch.h"
#include <gtest/gtest.h>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <ftw.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::posix {
void PrintTo(const DeviceEvent& event, std::ostream* os)
{
    *os << (event.kind == DeviceEvent::Kind::Arrived ? "Arrived " : "Removed ") << event.path;
}
} // namespace platform::posix

namespace {

using platform::posix::DeviceEvent;
using platform::posix::DeviceWatch;
using platform::posix::PathChange;
using platform::posix::WatchedPort;
using Events = std::vector<DeviceEvent>;
using Kind = DeviceEvent::Kind;

DeviceEvent arrived(const std::string& path) { return {Kind::Arrived, path}; }
DeviceEvent removed(const std::string& path) { return {Kind::Removed, path}; }

const std::string ById = "/dev/serial/by-id";
const std::string Zebra = "/dev/serial/by-id/usb-Zebra_DS2208-if00-port0";
const std::string Honeywell = "/dev/serial/by-id/usb-Honeywell_1900-if00";

struct RuleCase {
    const char* name;
    PathChange change;
    std::string path;
    WatchedPort watched;
    std::optional<DeviceEvent> expected;
};

void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

class DeviceEventRule : public ::testing::TestWithParam<RuleCase> {};

TEST_P(DeviceEventRule, ConcernsTheConfiguredPort)
{
    const RuleCase& c = GetParam();
    EXPECT_EQ(platform::posix::deviceEventFor(c.change, c.path, c.watched), c.expected);
}

const WatchedPort Node{"/dev/ttyUSB0", "/dev/ttyUSB0", ById};
const WatchedPort Stable{Zebra, "/dev/ttyUSB0", ById};
const WatchedPort StableUnplugged{Zebra, "", ById};
const WatchedPort OddDriver{Zebra, "/dev/ttyCH343USB0", ById};
const WatchedPort Pty{"/tmp/t/a", "/dev/pts/3", ById};
const WatchedPort TestDev{"/tmp/d/serial/by-id/usb-X", "/tmp/d/ttyUSB0", "/tmp/d/serial/by-id"};
const WatchedPort NoPort{"", "", ById};
constexpr PathChange Created = PathChange::Created;
constexpr PathChange Removed = PathChange::Removed;

INSTANTIATE_TEST_SUITE_P(
    Rows, DeviceEventRule,
    ::testing::Values(
        // Created
        RuleCase{"TheNodeItself", Created, "/dev/ttyUSB0", Node, arrived("/dev/ttyUSB0")},
        RuleCase{"TheStableNameItself", Created, Zebra, Stable, arrived(Zebra)},
        RuleCase{"TheStableNameWhileUnplugged", Created, Zebra, StableUnplugged, arrived(Zebra)},
        RuleCase{"AnotherStableNameIsNamed", Created, Honeywell, Stable, arrived(Honeywell)},
        RuleCase{"AnotherStableNameBesideANode", Created, Honeywell, Node, arrived(Honeywell)},
        RuleCase{"AnotherUsbNodeRetries", Created, "/dev/ttyUSB1", Node, arrived("/dev/ttyUSB0")},
        RuleCase{"AnAcmNodeRetriesTheStableName", Created, "/dev/ttyACM0", StableUnplugged, arrived(Zebra)},
        RuleCase{"AUartNodeRetries", Created, "/dev/ttyS4", Stable, arrived(Zebra)},
        RuleCase{"TheNodeItPointedToRetries", Created, "/dev/ttyUSB0", Stable, arrived(Zebra)},
        RuleCase{"TheOddNodeItPointedToRetries", Created, "/dev/ttyCH343USB0", OddDriver, arrived(Zebra)},
        RuleCase{"AnOddNodeOfAnotherPort", Created, "/dev/ttyCH343USB1", OddDriver, std::nullopt},
        RuleCase{"ThePtyLinkItself", Created, "/tmp/t/a", Pty, arrived("/tmp/t/a")},
        RuleCase{"AnotherFileBesideThePtyLink", Created, "/tmp/t/b", Pty, std::nullopt},
        RuleCase{"ByIdOfATestDev", Created, "/tmp/d/serial/by-id/usb-Y", TestDev,
                 arrived("/tmp/d/serial/by-id/usb-Y")},
        RuleCase{"NodeOfATestDev", Created, "/tmp/d/ttyUSB3", TestDev, arrived("/tmp/d/serial/by-id/usb-X")},
        RuleCase{"UdevTemporaryLink", Created, "/dev/serial/by-id/.#usb-Zebra_DS2208-if00-port0a1b2c3", Stable,
                 std::nullopt},
        RuleCase{"BesideByIdIsNotInIt", Created, "/dev/serial/by-id-old/usb-Honeywell", Stable, std::nullopt},
        RuleCase{"BelowByIdIsNotInIt", Created, "/dev/serial/by-id/sub/usb-Honeywell", Stable, std::nullopt},
        RuleCase{"ByPathIsNotAStableName", Created, "/dev/serial/by-path/pci-0000:00:14.0-usb-0:2:1.0-port0",
                 Stable, std::nullopt},
        RuleCase{"NumberlessNode", Created, "/dev/ttyUSB", Node, std::nullopt},
        RuleCase{"Console", Created, "/dev/tty7", Node, std::nullopt},
        RuleCase{"ArmUart", Created, "/dev/ttySAC0", Node, std::nullopt},
        RuleCase{"Disk", Created, "/dev/sdb1", Stable, std::nullopt},
        RuleCase{"Camera", Created, "/dev/video0", Node, std::nullopt},
        RuleCase{"NoPortNoRetry", Created, "/dev/ttyUSB0", NoPort, std::nullopt},
        RuleCase{"NoPortNoOtherPortToName", Created, Honeywell, NoPort, std::nullopt},
        // Removed
        RuleCase{"TheNodeGoes", Removed, "/dev/ttyUSB0", Node, removed("/dev/ttyUSB0")},
        RuleCase{"TheStableNameGoes", Removed, Zebra, Stable, removed(Zebra)},
        RuleCase{"TheNodeUnderTheStableNameGoes", Removed, "/dev/ttyUSB0", Stable, removed(Zebra)},
        RuleCase{"ThePtyGoes", Removed, "/dev/pts/3", Pty, removed("/tmp/t/a")},
        RuleCase{"ThePtyLinkGoes", Removed, "/tmp/t/a", Pty, removed("/tmp/t/a")},
        RuleCase{"AnotherNodeGoes", Removed, "/dev/ttyUSB1", Stable, std::nullopt},
        RuleCase{"AnotherStableNameGoes", Removed, Honeywell, Stable, std::nullopt},
        RuleCase{"UnresolvedPortHasNoNode", Removed, "/dev/ttyUSB0", StableUnplugged, std::nullopt},
        RuleCase{"UdevTemporaryLinkRenamed", Removed, "/dev/serial/by-id/.#usb-Zebraa1b2c3", Stable,
                 std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// A temporary folder tree: dev stands in for /dev, ports for a test's
// folder of pty links.
class DeviceWatchFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/tavrino-watch-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        dev_ = root_ + "/dev";
        ports_ = root_ + "/ports";
        ASSERT_EQ(mkdir(dev_.c_str(), 0755), 0);
        ASSERT_EQ(mkdir(ports_.c_str(), 0755), 0);
    }
    void TearDown() override
    {
        if (!root_.empty())
            nftw(root_.c_str(), [](const char* path, const struct stat*, int, FTW*) { return ::remove(path); }, 16,
                 FTW_DEPTH | FTW_PHYS);
    }

    static void file(const std::string& path)
    {
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0660);
        ASSERT_GE(fd, 0) << path;
        close(fd);
    }
    static void link(const std::string& target, const std::string& path)
    {
        ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0) << path;
    }
    static void unlinkPath(const std::string& path) { ASSERT_EQ(::unlink(path.c_str()), 0) << path; }
    static void folder(const std::string& path) { ASSERT_EQ(mkdir(path.c_str(), 0755), 0) << path; }
    static void noFolder(const std::string& path) { ASSERT_EQ(rmdir(path.c_str()), 0) << path; }

    // The changes are queued by the calls that made them; this only makes
    // sure the descriptor says so, as the shell's notifier would.
    static Events eventsOf(DeviceWatch& watch)
    {
        pollfd readable{watch.fd(), POLLIN, 0};
        ::poll(&readable, 1, 1000);
        return watch.readEvents();
    }
    static std::string real(const std::string& path)
    {
        char buffer[PATH_MAX];
        return realpath(path.c_str(), buffer) != nullptr ? buffer : "";
    }

    std::string root_, dev_, ports_;
};

TEST_F(DeviceWatchFolder, ALinkRemovedAndMadeAgain)
{
    file(root_ + "/pts3");
    const std::string port = ports_ + "/a";
    link(root_ + "/pts3", port);
    DeviceWatch watch(dev_);
    ASSERT_GE(watch.fd(), 0);
    watch.watchFor(port);
    EXPECT_EQ(watch.watched().resolvedNode, real(root_ + "/pts3"));
    EXPECT_EQ(watch.readEvents(), Events{});

    unlinkPath(port);
    link(root_ + "/pts3", port);
    EXPECT_EQ(eventsOf(watch), (Events{removed(port), arrived(port)}));
    EXPECT_EQ(watch.readEvents(), Events{});
}

TEST_F(DeviceWatchFolder, ALinkRenamedIntoPlaceAsUdevDoes)
{
    file(root_ + "/pts3");
    const std::string port = ports_ + "/a";
    link(root_ + "/pts3", port);
    DeviceWatch watch(dev_);
    watch.watchFor(port);

    unlinkPath(port);
    link(root_ + "/pts3", ports_ + "/.#aX1y2Z3");
    ASSERT_EQ(rename((ports_ + "/.#aX1y2Z3").c_str(), port.c_str()), 0);
    file(ports_ + "/b"); // beside it: nothing to do with the port
    EXPECT_EQ(eventsOf(watch), (Events{removed(port), arrived(port)}));
}

TEST_F(DeviceWatchFolder, OtherChangesAreQuiet)
{
    const std::string port = ports_ + "/a";
    DeviceWatch watch(dev_);
    watch.watchFor(port); // absent for now
    EXPECT_EQ(watch.watched().resolvedNode, "");

    file(ports_ + "/b");
    file(dev_ + "/tty7");
    file(dev_ + "/video0");
    unlinkPath(ports_ + "/b");
    unlinkPath(dev_ + "/video0");
    EXPECT_EQ(eventsOf(watch), Events{});

    file(root_ + "/pts4");
    link(root_ + "/pts4", port);
    EXPECT_EQ(eventsOf(watch), Events{arrived(port)});
}

TEST_F(DeviceWatchFolder, ByIdComesAndGoesWithTheDevice)
{
    const std::string serial = dev_ + "/serial";
    const std::string byId = serial + "/by-id";
    const std::string port = byId + "/usb-Zebra_DS2208-if00-port0";
    const std::string other = byId + "/usb-Honeywell_1900-if00";
    folder(serial);
    folder(byId);
    file(dev_ + "/ttyUSB0");
    link("../../ttyUSB0", port);

    DeviceWatch watch(dev_);
    watch.watchFor(port);
    EXPECT_EQ(watch.watched().resolvedNode, real(dev_ + "/ttyUSB0"));
    EXPECT_EQ(watch.watched().byIdFolder, byId);

    // Unplugged: the kernel's node goes, then udev's link and its folders.
    unlinkPath(dev_ + "/ttyUSB0");
    unlinkPath(port);
    noFolder(byId);
    noFolder(serial);
    EXPECT_EQ(eventsOf(watch), Events{removed(port)});

    // Plugged in again: the node first, the folders and the link after it,
    // all before the shell reads.
    file(dev_ + "/ttyUSB0");
    folder(serial);
    folder(byId);
    link("../../ttyUSB0", port);
    EXPECT_EQ(eventsOf(watch), Events{arrived(port)});

    // The folder is watched again: a second scanner shows by its name.
    file(dev_ + "/ttyUSB1");
    link("../../ttyUSB1", other);
    EXPECT_EQ(eventsOf(watch), (Events{arrived(port), arrived(other)}));
    unlinkPath(other);
    unlinkPath(dev_ + "/ttyUSB1");
    EXPECT_EQ(eventsOf(watch), Events{});
}

TEST_F(DeviceWatchFolder, APortBackOnAnotherNodeIsFollowed)
{
    const std::string byId = dev_ + "/serial/by-id";
    const std::string port = byId + "/usb-Zebra";
    folder(dev_ + "/serial");
    folder(byId);
    file(dev_ + "/ttyUSB0");
    link("../../ttyUSB0", port);
    DeviceWatch watch(dev_);
    watch.watchFor(port);

    unlinkPath(dev_ + "/ttyUSB0");
    unlinkPath(port);
    EXPECT_EQ(eventsOf(watch), Events{removed(port)});

    // ttyUSB0 was still held: the scanner comes back as ttyUSB1.
    file(dev_ + "/ttyUSB1");
    EXPECT_EQ(eventsOf(watch), Events{arrived(port)});
    link("../../ttyUSB1", port);
    EXPECT_EQ(eventsOf(watch), Events{arrived(port)});
    EXPECT_EQ(watch.watched().resolvedNode, real(dev_ + "/ttyUSB1"));

    unlinkPath(dev_ + "/ttyUSB1");
    EXPECT_EQ(eventsOf(watch), Events{removed(port)});
}

TEST_F(DeviceWatchFolder, ANewPortDropsWhatWasQueued)
{
    const std::string first = ports_ + "/a";
    const std::string second = ports_ + "/b";
    DeviceWatch watch(dev_);
    watch.watchFor(first);
    file(first);
    watch.watchFor(second);
    EXPECT_EQ(watch.readEvents(), Events{});
    file(second);
    unlinkPath(first);
    EXPECT_EQ(eventsOf(watch), Events{arrived(second)});
}

TEST_F(DeviceWatchFolder, NothingQueuedDoesNotBlock)
{
    DeviceWatch watch(dev_);
    EXPECT_EQ(watch.readEvents(), Events{}); // not even watching yet
    watch.watchFor(dev_ + "/ttyUSB0");
    EXPECT_EQ(watch.readEvents(), Events{});
}

} // namespace
