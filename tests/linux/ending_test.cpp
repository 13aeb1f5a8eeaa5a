// The signals by which a session ends its programs end the whole Linux
// Tavrino as its menu's exit does: exit code 0, the port let go (not left
// exclusive for a plain user's next open), and a new copy started on the
// same pty opens it.
#include "tests/linux/logger_process.h"
#include "tests/linux/tavrino_run.h"
#include <gtest/gtest.h>
#include <csignal>
#include <fcntl.h>
#include <ostream>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using tests::waitUntil;

const std::string ErrorCaption = "\xD0\x9E\xD1\x88\xD0\xB8\xD0\xB1\xD0\xBA\xD0\xB0"; // "Ошибка"

struct Ending {
    const char* name;
    int signal;
};
void PrintTo(const Ending& ending, std::ostream* out) { *out << ending.name; }

// TIOCEXCL outlives a close while the pty's other end stays open.
bool leftExclusive(const std::string& port)
{
    const int fd = open(port.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return true;
    int exclusive = 0;
    const bool asked = ioctl(fd, TIOCGEXCL, &exclusive) == 0;
    close(fd);
    return !asked || exclusive != 0;
}

class EndingSignal : public ::testing::TestWithParam<Ending> {
protected:
    tests::TestScreen screen;
    tests::TavrinoRun run;
};

TEST_P(EndingSignal, EndsAsTheMenusExitAndANewCopyOpensTheSamePort)
{
    run.plugScanner();
    run.writeSettings({{"ComPort", run.tavrinoEnd()}, {"BaudRate", "9600"}});
    run.start();
    ASSERT_TRUE(waitUntil([&] { return run.portOpen() && run.trayIcon(screen) != 0; }, 60s)) << run.standardError();

    ASSERT_EQ(kill(run.pid(), GetParam().signal), 0);
    EXPECT_EQ(run.app().waitForExit(10s), std::optional<int>(0)) << run.standardError();
    EXPECT_FALSE(leftExclusive(run.tavrinoEnd()));

    run.start();
    EXPECT_TRUE(waitUntil([&] { return run.portOpen(); }, 15s)) << run.standardError();
}

// The start-up's warning box of a missing port waits for its OK: the
// signal does not.
TEST_P(EndingSignal, EndsWhileTheStartUpsWarningBoxIsUp)
{
    run.writeSettings({{"ComPort", run.folder() + "/no-such-port"}, {"BaudRate", "9600"}});
    run.start();
    ASSERT_TRUE(waitUntil([&] { return screen.findByTitle(ErrorCaption, run.pid()) != 0; }, 60s))
        << run.standardError();

    ASSERT_EQ(kill(run.pid(), GetParam().signal), 0);
    EXPECT_EQ(run.app().waitForExit(10s), std::optional<int>(0)) << run.standardError();
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignal,
                         ::testing::Values(Ending{"SIGTERM", SIGTERM}, Ending{"SIGINT", SIGINT},
                                           Ending{"SIGHUP", SIGHUP}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
