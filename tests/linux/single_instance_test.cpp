// One copy per settings file, with another local user trying to get in the
// way: that user holds whatever of the copy's names it can reach first (the
// lock file, the abstract socket name), and this user's copy must still run,
// and a later start must still reach it. Under root the other user is
// "nobody"; under any other user a child process plays it, which the copies
// are told runs as someone else.
#include "shell/qt/single_instance.h"
#include <QCoreApplication>
#include <gtest/gtest.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// The user a squatter plays when the tests cannot become another.
constexpr uid_t PlayedUser = 65534;

// A process of another user that holds the lock file (made and locked) and
// binds the abstract socket name, when it can, and then waits to be killed.
// Under root it becomes "nobody"; otherwise it stays this user and the
// copies' view of their peers makes it another.
class Squatter {
public:
    Squatter(const std::string& lockPath, const std::string& socketName)
    {
        const bool become = geteuid() == 0;
        const passwd* nobody = become ? getpwnam("nobody") : nullptr;
        int ready[2];
        if ((become && nobody == nullptr) || pipe(ready) != 0) return;
        const uid_t uid = become ? nobody->pw_uid : 0;
        const gid_t gid = become ? nobody->pw_gid : 0;
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            if (become && (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0)) _exit(2);
            const int lock = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
            if (lock >= 0) flock(lock, LOCK_EX);
            const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::memcpy(address.sun_path + 1, socketName.data(), socketName.size());
            const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + socketName.size());
            const bool bound =
                bind(listener, reinterpret_cast<const sockaddr*>(&address), length) == 0 && listen(listener, 4) == 0;
            const char state = bound ? 'B' : '-';
            if (write(ready[1], &state, 1) != 1) _exit(3);
            for (;;) pause();
        }
        close(ready[1]);
        char state = 0;
        if (pid_ > 0 && read(ready[0], &state, 1) == 1) boundTheName_ = state == 'B';
        close(ready[0]);
    }
    ~Squatter()
    {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    bool boundTheName() const { return boundTheName_; }

private:
    pid_t pid_ = -1;
    bool boundTheName_ = false;
};

class AnotherUser : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (geteuid() == 0 && getpwnam("nobody") == nullptr) GTEST_SKIP() << "no user nobody to become";
        char name[] = "/tmp/tavrino-instance.XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder_ = name;
        ASSERT_EQ(chmod(folder_.c_str(), 0755), 0); // a home others may look into, as on Debian
        ASSERT_EQ(mkdir((folder_ + "/runtime").c_str(), 0700), 0);
        setenv("HOME", folder_.c_str(), 1);
        unsetenv("XDG_CACHE_HOME");
    }
    void TearDown() override
    {
        if (!folder_.empty()) std::system(("rm -rf '" + folder_ + "'").c_str());
    }

    std::string settingsPath() const { return folder_ + "/.config/tavrino/Tavrino.prm"; }

    // How a copy sees its peers: as the system says, but the squatter's
    // process as another user's when it could not become one.
    shell::qt::SingleInstance::PeerUser peerUser()
    {
        return [this](const ucred& peer) { return peer.pid == playedBy_ ? PlayedUser : peer.uid; };
    }

    std::string folder_;
    pid_t playedBy_ = -1;
};

// The place a user's session may give for its runtime folder.
struct RuntimeFolder {
    const char* name;
    const char* value; // nullptr: not set; "runtime": a private one under the test's folder
};

TEST_F(AnotherUser, CannotHoldTheLockOfThisUsersCopy)
{
    for (const RuntimeFolder& row : {RuntimeFolder{"no runtime folder", nullptr},
                                     RuntimeFolder{"a runtime folder everyone may write in", "/tmp"}}) {
        SCOPED_TRACE(row.name);
        if (row.value != nullptr) setenv("XDG_RUNTIME_DIR", row.value, 1);
        else unsetenv("XDG_RUNTIME_DIR");
        shell::qt::SingleInstance copy(settingsPath());
        // No other user may make or hold a file in the lock's folder.
        const std::string lockFolder = copy.lockPath().substr(0, copy.lockPath().find_last_of('/'));
        struct stat status {};
        ASSERT_EQ(lstat(lockFolder.c_str(), &status), 0) << lockFolder;
        EXPECT_TRUE(S_ISDIR(status.st_mode)) << lockFolder;
        EXPECT_EQ(status.st_uid, getuid()) << lockFolder;
        EXPECT_EQ(status.st_mode & 022, 0u) << lockFolder << " may be written by others";
        // A process of this user would get in; only a real other user shows
        // that it cannot.
        if (geteuid() != 0) continue;
        const Squatter squatter(copy.lockPath(), "");
        ASSERT_TRUE(squatter.started());

        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(copy.claimOrHandOver()) << "this user's only copy did not run; lock at " << copy.lockPath();
        // Not after waiting out a copy that is not there.
        EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    }
}

TEST_F(AnotherUser, WhoHoldsTheSocketNameIsNotTakenForTheRunningCopy)
{
    const std::string runtime = folder_ + "/runtime";
    for (const RuntimeFolder& row :
         {RuntimeFolder{"a private runtime folder", "runtime"}, RuntimeFolder{"no runtime folder", nullptr}}) {
        SCOPED_TRACE(row.name);
        if (row.value != nullptr) setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        else unsetenv("XDG_RUNTIME_DIR");

        shell::qt::SingleInstance running(settingsPath(), peerUser());
        const Squatter squatter("/nonexistent/lock", running.socketName());
        ASSERT_TRUE(squatter.boundTheName());
        if (geteuid() != 0) playedBy_ = squatter.pid();
        ASSERT_TRUE(running.claimOrHandOver());
        int shown = 0;
        running.listen([&] { ++shown; }, [] {});

        shell::qt::SingleInstance later(settingsPath(), peerUser());
        EXPECT_FALSE(later.claimOrHandOver()) << "a second copy ran beside the first";

        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (shown == 0 && std::chrono::steady_clock::now() < deadline)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_EQ(shown, 1) << "the later start did not reach the running copy";
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv); // for the running copy's socket notifier
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
