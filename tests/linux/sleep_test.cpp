// The Linux Tavrino over the machine's sleep: logind's PrepareForSleep(false)
// on the system bus closes the open port and opens it again. A private
// dbus-daemon stands in for the system bus, and this test for logind; the
// pty's own open and close events show what the program does with its end.
#include "tests/linux/tavrino_run.h"
#include "tests/linux/logger_process.h"
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using tests::waitUntil;

const std::string DelayEntry = "\xC7\xE0\xE4\xE5\xF0\xE6\xEA\xE0"; // "Задержка"

// The opens and closes of a device node, in order: "open", "close".
class NodeEvents {
public:
    explicit NodeEvents(const std::string& path) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        inotify_add_watch(fd_, path.c_str(), IN_OPEN | IN_CLOSE);
    }
    ~NodeEvents() { close(fd_); }
    NodeEvents(const NodeEvents&) = delete;
    NodeEvents& operator=(const NodeEvents&) = delete;

    std::vector<std::string> readAll()
    {
        alignas(inotify_event) char buffer[4096];
        for (ssize_t got; (got = read(fd_, buffer, sizeof buffer)) > 0;)
            for (char* at = buffer; at < buffer + got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if (event->mask & IN_OPEN) seen_.push_back("open");
                if (event->mask & IN_CLOSE) seen_.push_back("close");
                at += sizeof(inotify_event) + event->len;
            }
        return seen_;
    }

private:
    int fd_;
    std::vector<std::string> seen_;
};

class Sleep : public ::testing::Test {
protected:
    void SetUp() override
    {
        tests::ChildOptions options;
        options.stdoutPath = run.folder() + "/bus-address";
        bus = tests::ChildProcess({"/usr/bin/dbus-daemon", "--session", "--nofork", "--print-address"}, options);
        ASSERT_TRUE(waitUntil([&] { return !busAddress().empty(); })) << "no dbus-daemon";
        setenv("DBUS_SYSTEM_BUS_ADDRESS", busAddress().c_str(), 1); // for the program started next
        run.plugScanner();
        run.writeSettings({{"ComPort", run.tavrinoEnd()}, {"BaudRate", "9600"}, {DelayEntry, "10"}});
        run.start();
        ASSERT_TRUE(waitUntil([&] { return run.portOpen(); }, 10s)) << run.standardError();
    }
    void TearDown() override { unsetenv("DBUS_SYSTEM_BUS_ADDRESS"); }

    std::string busAddress() const
    {
        std::string line;
        std::getline(std::ifstream(run.folder() + "/bus-address"), line);
        return line;
    }

    // As logind does on waking: the signal from the owner of its name.
    void announceWakeUp() const
    {
        QDBusConnection logind = QDBusConnection::connectToBus(QString::fromStdString(busAddress()), "logind");
        ASSERT_TRUE(logind.isConnected());
        ASSERT_TRUE(logind.registerService(QStringLiteral("org.freedesktop.login1")));
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
                                                         QStringLiteral("org.freedesktop.login1.Manager"),
                                                         QStringLiteral("PrepareForSleep"));
        signal << false;
        ASSERT_TRUE(logind.send(signal));
    }

    tests::TavrinoRun run;
    tests::ChildProcess bus;
};

TEST_F(Sleep, AWakeUpClosesThePortAndOpensItAgain)
{
    NodeEvents node(std::filesystem::canonical(run.tavrinoEnd()));
    announceWakeUp();
    EXPECT_TRUE(waitUntil([&] { return node.readAll() == std::vector<std::string>{"close", "open"}; }, 10s))
        << ::testing::PrintToString(node.readAll());
    EXPECT_TRUE(run.portOpen());

    tests::LoggerProcess till(run.folder(), {"till"});
    tests::TestScreen screen;
    ASSERT_TRUE(waitUntil([&] { return screen.activeWindow() == till.window(); }));
    run.scan("3");
    EXPECT_EQ(till.waitForKeys(1), std::vector<std::string>{"3"});
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
