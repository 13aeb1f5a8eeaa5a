// The screen lock as logind tells it, against fake_logind on a bus of the
// test's own that plays the system bus (dbus-run-session, its address given
// as DBUS_SYSTEM_BUS_ADDRESS).
#include "platform/linux/dbus/logind_lock.h"
#include "tests/linux/child_process.h"
#include <QCoreApplication>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class LogindLock : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DBUS_SYSTEM_BUS_ADDRESS"), nullptr) << "run on a bus of the test's own";
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override
    {
        logind_ = {};
        fs::remove_all(folder_);
    }

    void startLogind()
    {
        logind_ = tests::ChildProcess({FAKE_LOGIND_PATH, folder_.string()});
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!fs::exists(folder_ / "ready")) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "fake_logind did not start";
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    void mark(const char* name, bool present)
    {
        if (present)
            std::ofstream(folder_ / name).put('\n');
        else
            fs::remove(folder_ / name);
    }

    fs::path folder_ = fs::temp_directory_path() / ("tavrino-logind-" + std::to_string(::getpid()));
    tests::ChildProcess logind_;
};

TEST_F(LogindLock, FollowsTheSessionsLockedHint)
{
    startLogind();
    platform::dbus::LogindLock lock;
    struct Step {
        const char* name;
        bool locked;
    };
    const Step steps[] = {{"at first", false}, {"locked", true}, {"still locked", true}, {"unlocked", false}};
    for (const Step& step : steps) {
        mark("locked", step.locked);
        EXPECT_EQ(lock.locked(), step.locked) << step.name;
    }
}

// A machine without logind, or one whose logind hangs, types as before.
TEST_F(LogindLock, IsNeverLockedWithoutAnAnswer)
{
    {
        platform::dbus::LogindLock lock;
        EXPECT_FALSE(lock.locked()) << "no logind on the bus";
    }
    startLogind();
    mark("locked", true);
    mark("silent", true);
    platform::dbus::LogindLock lock;
    EXPECT_FALSE(lock.locked()) << "a logind that never answers";
    mark("silent", false);
    EXPECT_TRUE(lock.locked()) << "the same logind answering again";
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
