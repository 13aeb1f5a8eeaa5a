// Where keys typed now go on X, as the relay compares it before each key:
// the active window, the focused one, and a grab of the keyboard by
// another client (a screen locker, an open menu).
// GoogleTest first: the X headers define None, a name it uses itself.
#include <gtest/gtest.h>
#include "platform/linux/x_desktop.h"
#include "tests/linux/logger_process.h"
#include "tests/linux/test_screen.h"
#include <X11/Xlib.h>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

using tests::LoggerProcess;
using tests::waitUntil;

struct CloseDisplay {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

class XKeyboardFocus : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!screen.hasWindowManager()) GTEST_SKIP() << "for x_session.sh with openbox";
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    bool putInFront(const LoggerProcess& logger)
    {
        desktop.setForegroundWindow(logger.window());
        return waitUntil([&] { return desktop.foregroundWindow() == logger.window(); });
    }

    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tavrino-x-focus-" + std::to_string(::getpid()));
    platform::session::XDesktop desktop;
    tests::TestScreen screen;
};

TEST_F(XKeyboardFocus, FollowsTheActiveWindowAndAGrabOfTheKeyboard)
{
    const LoggerProcess till(folder, {"Till"});
    const LoggerProcess other(folder, {"Other"});
    ASSERT_TRUE(putInFront(till));
    ASSERT_TRUE(waitUntil([&] { return desktop.keyboardFocus()->focus == till.window(); }));
    const auto first = desktop.keyboardFocus();
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->front, till.window());
    EXPECT_FALSE(first->heldElsewhere);
    EXPECT_EQ(desktop.keyboardFocus(), first) << "nothing changed";

    ASSERT_TRUE(putInFront(other));
    ASSERT_TRUE(waitUntil([&] { return desktop.keyboardFocus()->focus == other.window(); }));
    EXPECT_EQ(desktop.keyboardFocus()->front, other.window());

    // Another client grabs the keyboard, as a locker does: the window in
    // front stays, the keys would not reach it.
    const std::unique_ptr<Display, CloseDisplay> locker(XOpenDisplay(nullptr));
    ASSERT_NE(locker, nullptr);
    ASSERT_EQ(XGrabKeyboard(locker.get(), DefaultRootWindow(locker.get()), False, GrabModeAsync, GrabModeAsync,
                            CurrentTime),
              GrabSuccess);
    XSync(locker.get(), False);
    const auto grabbed = desktop.keyboardFocus();
    ASSERT_TRUE(grabbed.has_value());
    EXPECT_EQ(grabbed->front, other.window());
    EXPECT_TRUE(grabbed->heldElsewhere);
    XUngrabKeyboard(locker.get(), CurrentTime);
    XSync(locker.get(), False);
    EXPECT_FALSE(desktop.keyboardFocus()->heldElsewhere);
}

} // namespace
