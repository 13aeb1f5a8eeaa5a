#include "platform/linux/posix/baud_rate.h"
#include "platform/linux/posix/serial_port.h"
#include "tests/native/fakes.h"
#include <gtest/gtest.h>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <ftw.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

using platform::SerialPort;
using platform::posix::TermiosSerialPort;
using namespace std::chrono_literals;

// "Добавьте пользователя в группу dialout (sudo usermod -aG dialout "
const std::string AdviceStart =
    "\xC4\xEE\xE1\xE0\xE2\xFC\xF2\xE5 \xEF\xEE\xEB\xFC\xE7\xEE\xE2\xE0\xF2\xE5\xEB\xFF \xE2 "
    "\xE3\xF0\xF3\xEF\xEF\xF3 dialout (sudo usermod -aG dialout ";
// ") и войдите в систему заново."
const std::string AdviceEnd =
    ") \xE8 \xE2\xEE\xE9\xE4\xE8\xF2\xE5 \xE2 \xF1\xE8\xF1\xF2\xE5\xEC\xF3 \xE7\xE0\xED\xEE\xE2\xEE.";

std::string findInPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');)
        if (const std::string candidate = folder + "/" + program; access(candidate.c_str(), X_OK) == 0)
            return candidate;
    return {};
}

std::string makeTempFolder(const char* what)
{
    std::string pattern = std::string("/tmp/tavrino-") + what + "-XXXXXX";
    return mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

void removeTree(const std::string& root)
{
    if (root.empty()) return;
    nftw(root.c_str(), [](const char* path, const struct stat*, int, FTW*) { return ::remove(path); }, 16,
         FTW_DEPTH | FTW_PHYS);
}

// Runs a program to its end; its exit status, or -1 when it did not run.
int run(const std::vector<std::string>& arguments, int stdinFd = -1, std::string* output = nullptr)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    int pipeFds[2] = {-1, -1};
    if (output != nullptr && pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdinFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdinFd, 0);
    if (output != nullptr) posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    pid_t child = -1;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (output != nullptr) {
        close(pipeFds[1]);
        char buffer[4096];
        for (ssize_t got; (got = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
            output->append(buffer, static_cast<std::size_t>(got));
        close(pipeFds[0]);
    }
    if (spawned != 0) return -1;
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// What `stty -a` says of a tty. It is run on the port's own descriptor
// (as its standard input): an exclusive tty refuses a new open by anyone
// but root, `stty -F` included.
struct SttyReport {
    std::string text;
    long speed = -1;           // "speed N baud"; -1 when it printed none
    bool separateSpeeds = false; // "ispeed ... ospeed ..."
    std::vector<std::string> words;

    bool has(const std::string& word) const
    {
        return std::find(words.begin(), words.end(), word) != words.end();
    }
};

SttyReport sttyOf(int fd)
{
    SttyReport report;
    EXPECT_EQ(run({"stty", "-a"}, fd, &report.text), 0) << report.text;
    std::istringstream in(report.text);
    std::string previous;
    for (std::string word; in >> word;) {
        while (!word.empty() && word.back() == ';') word.pop_back();
        if (previous == "speed") report.speed = std::strtol(word.c_str(), nullptr, 10);
        if (word == "ispeed") report.separateSpeeds = true;
        report.words.push_back(word);
        previous = word;
    }
    return report;
}

int queued(int fd)
{
    int count = 0;
    return ioctl(fd, FIONREAD, &count) == 0 ? count : -1;
}

// Waits until the tty holds at least that many bytes, then a moment more
// for what the pty still passes on; what it holds then.
int waitForQueue(int fd, int atLeast)
{
    const auto deadline = std::chrono::steady_clock::now() + 3s;
    while (queued(fd) < atLeast && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(5ms);
    for (int last = -2; last != queued(fd);) {
        last = queued(fd);
        std::this_thread::sleep_for(30ms);
    }
    return queued(fd);
}

struct Received {
    std::vector<std::uint32_t> chunks;
    std::string bytes;
    int lost = 0;
    int noisy = 0; // chunks read while the line reported errors

    void attachTo(SerialPort& port)
    {
        port.OnReceiveData = [this](SerialPort& sender, const std::uint8_t* data, std::uint32_t size) {
            chunks.push_back(size);
            if (sender.LineErrors()) ++noisy;
            bytes.append(reinterpret_cast<const char*>(data), size);
        };
        port.OnConnectionLost = [this](SerialPort& sender) {
            EXPECT_FALSE(sender.Connected()) << "closed before it is told";
            ++lost;
        };
    }
};

// A pty pair by socat: the port opens DIR/a, the test plays the scanner on
// DIR/b.
class SocatPair : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (findInPath("socat").empty()) GTEST_SKIP() << "socat is not installed";
        folder_ = makeTempFolder("serial");
        ASSERT_FALSE(folder_.empty());
        a_ = folder_ + "/a";
        b_ = folder_ + "/b";
        startSocat();
    }
    void TearDown() override
    {
        stopSocat();
        removeTree(folder_);
    }

    void startSocat()
    {
        ASSERT_LT(socat_, 0) << "socat runs already";
        ::unlink(a_.c_str());
        ::unlink(b_.c_str());
        const std::string log = folder_ + "/socat.log";
        std::vector<std::string> arguments{"socat", "-d", "-d", "pty,raw,echo=0,link=" + a_,
                                           "pty,raw,echo=0,link=" + b_};
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        pid_t child = -1;
        const int spawned = posix_spawnp(&child, "socat", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ASSERT_EQ(spawned, 0) << std::strerror(spawned);
        socat_ = child;

        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (!(resolves(a_) && resolves(b_)) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(10ms);
        ASSERT_TRUE(resolves(a_) && resolves(b_)) << "socat made no pty links; see " << log;
    }

    void stopSocat()
    {
        if (socat_ < 0) return;
        kill(socat_, SIGTERM);
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (waitpid(socat_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(socat_, SIGKILL);
                waitpid(socat_, &status, 0);
                break;
            }
            std::this_thread::sleep_for(5ms);
        }
        socat_ = -1;
    }

    static bool resolves(const std::string& path)
    {
        char buffer[PATH_MAX];
        return realpath(path.c_str(), buffer) != nullptr;
    }

    // The scanner's side: writes it all.
    void sendFromFarEnd(const std::string& bytes)
    {
        const int fd = open(b_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(fd, 0) << std::strerror(errno);
        for (std::size_t done = 0; done < bytes.size();) {
            const ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
            ASSERT_GT(written, 0) << std::strerror(errno);
            done += static_cast<std::size_t>(written);
        }
        close(fd);
    }

    // Open on the cable's end, its events counted.
    void openCounted(TermiosSerialPort& port, Received& received)
    {
        received.attachTo(port);
        port.SetPortName(a_);
        ASSERT_TRUE(port.Open()) << port.LastError();
    }

    std::string folder_, a_, b_;
    pid_t socat_ = -1;
    fakes::Timer timer_{SerialPort::PollingDelayMs};
};


using platform::posix::LineErrorCounts;

// Each kind of line error that the driver counts, and a driver that counts
// none: a pty, many USB adapters.
TEST(LineErrorCounts, AnyCountThatChangedIsAnError)
{
    const LineErrorCounts none;
    struct Row {
        const char* name;
        std::optional<LineErrorCounts> before, after;
        bool errors;
    };
    const Row rows[] = {
        {"nothing counted", none, none, false},
        {"framing", none, LineErrorCounts{.frame = 1}, true},
        {"parity", none, LineErrorCounts{.parity = 2}, true},
        {"overrun", none, LineErrorCounts{.overrun = 1}, true},
        {"break", none, LineErrorCounts{.breaks = 1}, true},
        {"buffer overrun", none, LineErrorCounts{.bufferOverrun = 1}, true},
        {"counts started anew", LineErrorCounts{.frame = 5}, none, true},
        {"no counts before", std::nullopt, LineErrorCounts{.frame = 1}, false},
        {"no counts now", LineErrorCounts{.frame = 1}, std::nullopt, false},
        {"a driver without counts", std::nullopt, std::nullopt, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(platform::posix::lineErrorsBetween(row.before, row.after), row.errors) << row.name;
}

TEST(TermiosPortDefaults, NameRateAndTimer)
{
    fakes::Timer timer(1234);
    {
        TermiosSerialPort port(timer);
        EXPECT_EQ(port.PortName(), "/dev/ttyS1");
        EXPECT_EQ(port.BaudRateValue(), 9600u);
        EXPECT_FALSE(port.Connected());
        EXPECT_EQ(port.descriptor(), -1);
        EXPECT_EQ(timer.interval(), SerialPort::PollingDelayMs);
        EXPECT_FALSE(timer.enabled());
        EXPECT_TRUE(static_cast<bool>(timer.OnTimer));
        EXPECT_EQ(port.FailureAdvice(), "");
        EXPECT_EQ(port.LastError(), "");
    }
    EXPECT_FALSE(static_cast<bool>(timer.OnTimer)) << "a timer that outlives the port calls nothing";
}

TEST(TermiosPortFailure, AMissingPathHasNoAdvice)
{
    fakes::Timer timer(SerialPort::PollingDelayMs);
    TermiosSerialPort port(timer);
    port.SetPortName("/nonexistent/tavrino/ttyUSB0");
    EXPECT_FALSE(port.Open());
    EXPECT_FALSE(port.Connected());
    EXPECT_FALSE(timer.enabled());
    EXPECT_EQ(port.FailureAdvice(), "");
    EXPECT_EQ(port.LastError(), "open: No such file or directory (2)");
}

TEST(TermiosPortFailure, AFileThatIsNoTtyDoesNotOpen)
{
    fakes::Timer timer(SerialPort::PollingDelayMs);
    TermiosSerialPort port(timer);
    port.SetPortName("/dev/null");
    EXPECT_FALSE(port.Open());
    EXPECT_FALSE(timer.enabled());
    EXPECT_EQ(port.FailureAdvice(), "");
    EXPECT_EQ(port.LastError().rfind("TIOCEXCL: ", 0), 0u) << port.LastError();
}

TEST(TermiosPortAdvice, TextInWindows1251)
{
    EXPECT_EQ(platform::posix::dialoutAdvice("kassa"), AdviceStart + "kassa" + AdviceEnd);
    // A name in UTF-8, as the system keeps it: "касса".
    EXPECT_EQ(platform::posix::dialoutAdvice("\xD0\xBA\xD0\xB0\xD1\x81\xD1\x81\xD0\xB0"),
              AdviceStart + "\xEA\xE0\xF1\xF1\xE0" + AdviceEnd);
    EXPECT_EQ(platform::posix::dialoutAdvice("kassa"),
              "\xC4\xEE\xE1\xE0\xE2\xFC\xF2\xE5 \xEF\xEE\xEB\xFC\xE7\xEE\xE2\xE0\xF2\xE5\xEB\xFF \xE2 "
              "\xE3\xF0\xF3\xEF\xEF\xF3 dialout (sudo usermod -aG dialout kassa) \xE8 \xE2\xEE\xE9\xE4\xE8"
              "\xF2\xE5 \xE2 \xF1\xE8\xF1\xF2\xE5\xEC\xF3 \xE7\xE0\xED\xEE\xE2\xEE.");
}

TEST(TermiosPortAdvice, OnlyForAccessErrorsWithThisUsersName)
{
    const passwd* user = getpwuid(geteuid());
    ASSERT_NE(user, nullptr);
    const std::string advice = platform::posix::dialoutAdvice(user->pw_name);
    EXPECT_EQ(platform::posix::failureAdviceFor(EACCES), advice);
    EXPECT_EQ(platform::posix::failureAdviceFor(EPERM), advice);
    for (const int other : {0, ENOENT, EBUSY, EAGAIN, EIO, ENXIO, ENOTTY, EINVAL, ENODEV})
        EXPECT_EQ(platform::posix::failureAdviceFor(other), "") << std::strerror(other);
    EXPECT_TRUE(platform::posix::needsDialoutAdvice(EACCES));
    EXPECT_FALSE(platform::posix::needsDialoutAdvice(EBUSY));
}

// An open refused by the file's mode. Root passes any mode, so as root the
// open runs in a child that has become "nobody".
TEST(TermiosPortAdvice, APortTheUserMayNotOpen)
{
    const std::string folder = makeTempFolder("access");
    ASSERT_FALSE(folder.empty());
    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    const std::string path = folder + "/ttyUSB0";
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0000);
    ASSERT_GE(fd, 0);
    close(fd);
    ASSERT_EQ(chmod(path.c_str(), 0000), 0);

    const auto attempt = [&]() -> std::string {
        fakes::Timer timer(SerialPort::PollingDelayMs);
        TermiosSerialPort port(timer);
        port.SetPortName(path);
        if (port.Open()) return "opened";
        const passwd* user = getpwuid(geteuid());
        if (user == nullptr) return "no user name";
        if (port.LastError() != "open: Permission denied (13)") return "error " + port.LastError();
        if (port.FailureAdvice() != AdviceStart + user->pw_name + AdviceEnd) return "advice " + port.FailureAdvice();
        return "";
    };

    if (geteuid() != 0) {
        EXPECT_EQ(attempt(), "");
    } else {
        const passwd* nobody = getpwnam("nobody");
        if (nobody == nullptr) {
            removeTree(folder);
            GTEST_SKIP() << "no user nobody to become";
        }
        const uid_t uid = nobody->pw_uid;
        const gid_t gid = nobody->pw_gid;
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0) _exit(2);
            const std::string problem = attempt();
            if (!problem.empty()) std::fprintf(stderr, "%s\n", problem.c_str());
            _exit(problem.empty() ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
    removeTree(folder);
}

TEST_F(SocatPair, LineSettingsAtEachRate)
{
    // Cooked, two stop bits, both handshakes, as another program may leave
    // it (a pty keeps itself at 8 bits without parity whatever it is told).
    ASSERT_EQ(run({"stty", "-F", a_, "sane", "cstopb", "crtscts", "-clocal", "ixon", "ixoff", "ixany", "min", "1",
                   "time", "5", "1200"}),
              0);
    const int before = open(a_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(before, 0);
    const SttyReport messy = sttyOf(before);
    close(before);
    for (const char* word : {"icanon", "echo", "cstopb", "crtscts", "-clocal", "ixon", "ixoff", "ixany", "opost"})
        ASSERT_TRUE(messy.has(word)) << word << " in\n" << messy.text;
    ASSERT_EQ(messy.speed, 1200);

    struct Rate {
        std::uint32_t baud;
        bool termiosConstant; // else BOTHER, which stty of glibc before 2.42 shows as 0
    };
    const Rate rates[] = {{2400, true},   {4800, true},   {9600, true},    {14400, false}, {19200, true},
                          {38400, true},  {56000, false}, {57600, true},   {115200, true}, {256000, false}};
    for (const Rate& rate : rates) {
        SCOPED_TRACE(rate.baud);
        TermiosSerialPort port(timer_);
        port.SetPortName(a_);
        port.SetBaudRateValue(rate.baud);
        ASSERT_TRUE(port.Open()) << port.LastError();
        EXPECT_EQ(port.FailureAdvice(), "");
        EXPECT_EQ(port.LastError(), "");
        EXPECT_TRUE(timer_.enabled());

        const SttyReport stty = sttyOf(port.descriptor());
        EXPECT_FALSE(stty.separateSpeeds) << stty.text;
        if (rate.termiosConstant || stty.speed != 0) {
            EXPECT_EQ(stty.speed, static_cast<long>(rate.baud)) << stty.text;
        }
        EXPECT_EQ(platform::posix::lineBaudRate(port.descriptor()), rate.baud);
        for (const char* word : {"cs8", "-parenb", "-cstopb", "-crtscts", "-ixon", "-ixoff", "-ixany", "clocal",
                                 "cread", "-icanon", "-echo", "-isig", "-iexten", "-opost", "-icrnl", "-inlcr",
                                 "-igncr", "-istrip", "-inpck"})
            EXPECT_TRUE(stty.has(word)) << word << " in\n" << stty.text;
        // With the descriptor non-blocking: an idle read fails at once, a
        // hung-up one reads 0.
        EXPECT_NE(stty.text.find("min = 1;"), std::string::npos) << stty.text;
        EXPECT_NE(stty.text.find("time = 0;"), std::string::npos) << stty.text;

        port.Close();
        EXPECT_FALSE(timer_.enabled());
    }
}

TEST_F(SocatPair, RateChangedWhileOpen)
{
    TermiosSerialPort port(timer_);
    port.SetPortName(a_);
    ASSERT_TRUE(port.Open()) << port.LastError();
    EXPECT_EQ(sttyOf(port.descriptor()).speed, 9600);
    port.SetBaudRateValue(115200);
    EXPECT_EQ(sttyOf(port.descriptor()).speed, 115200);
    port.SetBaudRateValue(256000);
    EXPECT_EQ(platform::posix::lineBaudRate(port.descriptor()), 256000u);
}

TEST_F(SocatPair, RateZeroDoesNotOpen)
{
    TermiosSerialPort port(timer_);
    port.SetPortName(a_);
    port.SetBaudRateValue(0);
    EXPECT_FALSE(port.Open());
    EXPECT_FALSE(port.Connected());
    EXPECT_FALSE(timer_.enabled());
    EXPECT_EQ(port.FailureAdvice(), "");
    EXPECT_EQ(port.LastError(), "baud rate 0: Invalid argument (22)");
    port.SetBaudRateValue(9600);
    EXPECT_TRUE(port.Open()) << port.LastError();
}

TEST_F(SocatPair, NameIsTakenOnlyWhileClosed)
{
    TermiosSerialPort port(timer_);
    port.SetPortName(a_);
    ASSERT_TRUE(port.Open()) << port.LastError();
    port.SetPortName(b_);
    EXPECT_EQ(port.PortName(), a_);
    EXPECT_TRUE(port.Open()) << "an open port stays as it is";
    EXPECT_EQ(port.PortName(), a_);
    port.Close();
    port.SetPortName(b_);
    EXPECT_EQ(port.PortName(), b_);
}

TEST_F(SocatPair, OpenIsExclusive)
{
    TermiosSerialPort first(timer_);
    fakes::Timer secondTimer(SerialPort::PollingDelayMs);
    TermiosSerialPort second(secondTimer);
    first.SetPortName(a_);
    second.SetPortName(a_);
    ASSERT_TRUE(first.Open()) << first.LastError();

    int exclusive = 0;
    EXPECT_EQ(ioctl(first.descriptor(), TIOCGEXCL, &exclusive), 0);
    EXPECT_NE(exclusive, 0);

    EXPECT_FALSE(second.Open());
    EXPECT_FALSE(second.Connected());
    EXPECT_FALSE(secondTimer.enabled());
    EXPECT_EQ(second.FailureAdvice(), "") << "busy is no matter of the group";
    // root passes TIOCEXCL and meets the lock; anyone else meets TIOCEXCL.
    EXPECT_TRUE(second.LastError() == "flock: Resource temporarily unavailable (11)" ||
                second.LastError() == "open: Device or resource busy (16)")
        << second.LastError();
    if (!findInPath("flock").empty()) {
        EXPECT_NE(run({"flock", "-n", "-x", a_, "true"}), 0) << "another process takes the lock";
    }

    first.Close();
    // The flag is the tty's, not the descriptor's: it is undone at close.
    const int probe = open(a_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(probe, 0);
    exclusive = 1;
    EXPECT_EQ(ioctl(probe, TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 0);
    close(probe);
    if (!findInPath("flock").empty()) {
        EXPECT_EQ(run({"flock", "-n", "-x", a_, "true"}), 0);
    }

    EXPECT_TRUE(second.Open()) << second.LastError();
    EXPECT_EQ(second.LastError(), "");
    EXPECT_FALSE(first.Open()) << "now the first is the second opener";
}

TEST_F(SocatPair, ChunksOfAtMostTheBufferSize)
{
    TermiosSerialPort port(timer_);
    Received received;
    openCounted(port, received);

    std::string sent;
    for (int i = 0; i < 5000; ++i) sent.push_back(static_cast<char>((i * 7 + i / 256) & 0xFF));
    sendFromFarEnd(sent);

    // The pty passes on what its reader makes room for: the tail of the
    // 5000 bytes can come after the first reads.
    for (int polls = 0; received.bytes.size() < sent.size() && polls < 20; ++polls) {
        const int waiting = waitForQueue(port.descriptor(),
                                         std::min<int>(SerialPort::BufferSize, sent.size() - received.bytes.size()));
        const std::size_t chunksBefore = received.chunks.size();
        timer_.advance(SerialPort::PollingDelayMs);
        ASSERT_EQ(received.chunks.size(), chunksBefore + 1) << "one poll, one chunk; " << waiting << " waiting";
        if (waiting >= static_cast<int>(SerialPort::BufferSize))
            EXPECT_EQ(received.chunks.back(), SerialPort::BufferSize);
        else
            EXPECT_EQ(received.chunks.back(), static_cast<std::uint32_t>(waiting));
    }
    for (const std::uint32_t chunk : received.chunks) EXPECT_LE(chunk, SerialPort::BufferSize);
    EXPECT_EQ(received.bytes, sent);
    EXPECT_EQ(received.chunks.size(), 3u) << "2048, 2048, 904 as a rule";
    EXPECT_EQ(received.lost, 0);

    // Nothing waiting: a poll hands over nothing and the port stays open.
    timer_.advance(SerialPort::PollingDelayMs);
    EXPECT_EQ(received.chunks.size(), 3u);
    EXPECT_TRUE(port.Connected());
}

// A pty counts no line errors: what comes through it is never noise, and a
// break from the far end changes nothing.
TEST_F(SocatPair, APtyNeverReportsLineErrors)
{
    TermiosSerialPort port(timer_);
    Received received;
    openCounted(port, received);
    EXPECT_FALSE(platform::posix::lineErrorCountsOf(port.descriptor()).has_value());

    sendFromFarEnd("12");
    waitForQueue(port.descriptor(), 2);
    timer_.advance(SerialPort::PollingDelayMs);
    const int farEnd = ::open(b_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(farEnd, 0);
    tcsendbreak(farEnd, 0);
    ::close(farEnd);
    sendFromFarEnd("3\r");
    waitForQueue(port.descriptor(), 2);
    timer_.advance(SerialPort::PollingDelayMs);

    EXPECT_EQ(received.bytes, "123\r");
    EXPECT_EQ(received.noisy, 0);
}

TEST_F(SocatPair, InputBeforeTheOpenIsFlushed)
{
    TermiosSerialPort port(timer_);
    Received received;
    received.attachTo(port);
    port.SetPortName(a_);
    sendFromFarEnd("stale");
    // It reaches a's input queue; nobody reads a yet.
    const int reader = open(a_.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    ASSERT_EQ(waitForQueue(reader, 5), 5);
    close(reader);
    ASSERT_TRUE(port.Open()) << port.LastError();
    EXPECT_EQ(queued(port.descriptor()), 0);
    sendFromFarEnd("fresh");
    waitForQueue(port.descriptor(), 5);
    timer_.advance(SerialPort::PollingDelayMs);
    EXPECT_EQ(received.bytes, "fresh");
}

TEST_F(SocatPair, HandlerMayCloseAndReopen)
{
    TermiosSerialPort port(timer_);
    port.SetPortName(a_);
    std::string bytes;
    int calls = 0;
    port.OnReceiveData = [&](SerialPort& sender, const std::uint8_t* data, std::uint32_t size) {
        ++calls;
        const std::string chunk(reinterpret_cast<const char*>(data), size);
        static_cast<TermiosSerialPort&>(sender).poll(); // a nested poll does nothing
        sender.Close();
        EXPECT_FALSE(timer_.enabled());
        EXPECT_EQ(chunk, std::string(reinterpret_cast<const char*>(data), size)) << "the data stays valid";
        if (calls == 1) {
            EXPECT_TRUE(sender.Open());
        }
        bytes += chunk;
    };
    ASSERT_TRUE(port.Open()) << port.LastError();

    sendFromFarEnd("first");
    waitForQueue(port.descriptor(), 5);
    timer_.advance(SerialPort::PollingDelayMs);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(port.Connected());
    EXPECT_TRUE(timer_.enabled());

    sendFromFarEnd("second");
    waitForQueue(port.descriptor(), 6);
    timer_.advance(SerialPort::PollingDelayMs);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(port.Connected());
    EXPECT_FALSE(timer_.enabled());
    timer_.advance(10 * SerialPort::PollingDelayMs);
    port.poll();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(bytes, "firstsecond");
}

TEST_F(SocatPair, FarEndGoneIsLostOnceThenReopens)
{
    TermiosSerialPort port(timer_);
    Received received;
    openCounted(port, received);
    timer_.advance(3 * SerialPort::PollingDelayMs);
    EXPECT_EQ(received.lost, 0);

    stopSocat();
    timer_.advance(SerialPort::PollingDelayMs);
    EXPECT_EQ(received.lost, 1);
    EXPECT_FALSE(port.Connected());
    EXPECT_FALSE(timer_.enabled());
    EXPECT_FALSE(port.LastError().empty());
    timer_.advance(10 * SerialPort::PollingDelayMs);
    port.poll();
    EXPECT_EQ(received.lost, 1);

    EXPECT_FALSE(port.Open()) << "the link is gone with socat";
    EXPECT_EQ(port.LastError(), "open: No such file or directory (2)");
    EXPECT_EQ(port.FailureAdvice(), "");

    startSocat();
    ASSERT_TRUE(port.Open()) << port.LastError();
    EXPECT_TRUE(timer_.enabled());
    sendFromFarEnd("again");
    waitForQueue(port.descriptor(), 5);
    timer_.advance(SerialPort::PollingDelayMs);
    EXPECT_EQ(received.bytes, "again");
    EXPECT_EQ(received.lost, 1);
}

// Stands for /sys: the pty that path resolves to is the tty of a USB
// adapter with that serial number, plugged into that socket.
void plugInto(const std::string& sysRoot, const std::string& path, const std::string& socket,
              const std::string& serial)
{
    char node[PATH_MAX];
    ASSERT_NE(realpath(path.c_str(), node), nullptr);
    const std::string name = std::strrchr(node, '/') + 1;
    const std::string usb = sysRoot + "/devices/usb1/" + socket;
    const std::string device = usb + "/" + socket + ":1.0/ttyUSB0";
    ASSERT_EQ(std::system(("mkdir -p '" + device + "' '" + sysRoot + "/class/tty/" + name + "' && printf '0403\\n' >'" +
                           usb + "/idVendor' && printf '6001\\n' >'" + usb + "/idProduct' && printf '" + serial +
                           "\\n' >'" + usb + "/serial' && ln -sfn '" + device + "' '" + sysRoot + "/class/tty/" +
                           name + "/device'")
                              .c_str()),
              0);
}

// Linux numbers adapters in plug order: after a loss the same node can be
// another device (the fiscal printer's adapter). A quiet reopen takes only
// the device that was lost; a click on "Подключить" takes what is there.
TEST_F(SocatPair, AQuietReopenTakesOnlyTheDeviceThatWasLost)
{
    const std::string sys = folder_ + "/sys";
    plugInto(sys, a_, "1-2", "A50285BI");
    TermiosSerialPort port(timer_, sys);
    Received received;
    openCounted(port, received);
    stopSocat();
    timer_.advance(SerialPort::PollingDelayMs);
    ASSERT_EQ(received.lost, 1);

    startSocat();
    plugInto(sys, a_, "1-2", "FT9XK2L1");
    EXPECT_FALSE(port.Reopen()) << "the printer's adapter was taken for the scanner";
    EXPECT_FALSE(port.Connected());
    EXPECT_EQ(port.LastError(), "open: another device has this name now");
    EXPECT_EQ(port.FailureAdvice(), "");

    plugInto(sys, a_, "1-3", "A50285BI"); // the scanner, in another socket
    EXPECT_TRUE(port.Reopen()) << port.LastError();
    port.Close();

    plugInto(sys, a_, "1-2", "FT9XK2L1");
    EXPECT_TRUE(port.Open()) << port.LastError();
}

// An unplugged USB adapter hangs its tty up: reads give 0 bytes from then on.
TEST_F(SocatPair, AHungUpTtyIsLostWhileAnIdleOneIsNot)
{
    if (geteuid() != 0) GTEST_SKIP() << "hanging a tty up needs root";
    TermiosSerialPort port(timer_);
    Received received;
    openCounted(port, received);
    timer_.advance(5 * SerialPort::PollingDelayMs);
    EXPECT_EQ(received.lost, 0) << "nothing arriving is no loss";

    ASSERT_EQ(ioctl(port.descriptor(), TIOCVHANGUP), 0) << std::strerror(errno);
    timer_.advance(SerialPort::PollingDelayMs);
    EXPECT_EQ(received.lost, 1);
    EXPECT_FALSE(port.Connected());
}

TEST_F(SocatPair, LossInsideAPollThatRaisesData)
{
    // The handler reopens the lost port at once, as the reconnect rules may.
    TermiosSerialPort port(timer_);
    port.SetPortName(a_);
    int lost = 0;
    port.OnConnectionLost = [&](SerialPort& sender) {
        ++lost;
        EXPECT_FALSE(sender.Open()) << "nothing to open yet";
    };
    ASSERT_TRUE(port.Open()) << port.LastError();
    stopSocat();
    port.poll();
    port.poll();
    EXPECT_EQ(lost, 1);
    EXPECT_FALSE(port.Connected());
}

} // namespace
