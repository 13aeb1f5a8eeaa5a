// The desktop that the choice gives on sway when the compositor does not
// offer its virtual keyboard (the session hides it from Tavrino): keys go in
// through XTest and reach X11 windows only, and a native Wayland window with
// the focus is named out of reach.
#include "platform/linux/desktop_choice.h"
#include "tests/linux/child_process.h"
#include "tests/linux/logger_process.h"
#include "tests/wayland/sway_screen.h"
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>

namespace {

using tests::waitUntil;

// "Сканированный текст не передан: окно с фокусом — окно Wayland, а этот рабочий
// стол не принимает в такие окна клавиши Tavrino. Выберите при входе сеанс X11 или
// запустите кассовую программу как программу X11 (QT_QPA_PLATFORM=xcb, GDK_BACKEND=x11)."
const std::string OutOfReach =
    "\xD1\xEA\xE0\xED\xE8\xF0\xEE\xE2\xE0\xED\xED\xFB\xE9 \xF2\xE5\xEA\xF1\xF2 \xED\xE5 \xEF\xE5\xF0\xE5\xE4\xE0"
    "\xED: \xEE\xEA\xED\xEE \xF1 \xF4\xEE\xEA\xF3\xF1\xEE\xEC \x97 \xEE\xEA\xED\xEE Wayland, \xE0 \xFD\xF2\xEE"
    "\xF2 \xF0\xE0\xE1\xEE\xF7\xE8\xE9 \xF1\xF2\xEE\xEB \xED\xE5 \xEF\xF0\xE8\xED\xE8\xEC\xE0\xE5\xF2 \xE2 \xF2"
    "\xE0\xEA\xE8\xE5 \xEE\xEA\xED\xE0 \xEA\xEB\xE0\xE2\xE8\xF8\xE8 Tavrino. \xC2\xFB\xE1\xE5\xF0\xE8\xF2\xE5 "
    "\xEF\xF0\xE8 \xE2\xF5\xEE\xE4\xE5 \xF1\xE5\xE0\xED\xF1 X11 \xE8\xEB\xE8 \xE7\xE0\xEF\xF3\xF1\xF2\xE8\xF2"
    "\xE5 \xEA\xE0\xF1\xF1\xEE\xE2\xF3\xFE \xEF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xF3 \xEA\xE0\xEA \xEF\xF0\xEE\xE3"
    "\xF0\xE0\xEC\xEC\xF3 X11 (QT_QPA_PLATFORM=xcb, GDK_BACKEND=x11).";

bool focusedIs(const std::string& title, const std::string& shell)
{
    const auto view = tests::swayViewTitled(title);
    return view && view->focused && view->shell == shell;
}

class HiddenKeyboard : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(platform::session::hiddenForTests().empty()) << "run with TAVRINO_TEST_HIDE_WAYLAND";
        char name[] = "/tmp/tavrino-wl-desktop.XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder = name;
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string folder;
};

TEST_F(HiddenKeyboard, ANativeWaylandWindowWithTheFocusIsOutOfReach)
{
    tests::LoggerProcess till(folder, {"Kassa 1"});
    ASSERT_TRUE(waitUntil([] { return focusedIs("Kassa 1", "xdg_shell"); }));
    const auto desktop = platform::session::chooseDesktop();
    EXPECT_EQ(desktop->keyboardTarget().outOfReach, OutOfReach);
}

TEST_F(HiddenKeyboard, AnX11WindowWithTheFocusTakesTheKeys)
{
    const std::string log = folder + "/x-keys.log";
    tests::ChildProcess till({X_KEY_LOGGER_PATH, "--log", log, "--title", "Kassa X"});
    ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(log + ".ready"); }));
    ASSERT_TRUE(waitUntil([] { return focusedIs("Kassa X", "xwayland"); }));
    const auto desktop = platform::session::chooseDesktop();
    EXPECT_EQ(desktop->keyboardTarget().outOfReach, "");
    ASSERT_TRUE(desktop->pressKey(0x41));
    ASSERT_TRUE(desktop->pressKey(0x0D));
    std::vector<std::string> keys;
    waitUntil([&] {
        keys.clear();
        std::ifstream file(log);
        for (std::string name, time; file >> name >> time;) keys.push_back(name);
        return keys.size() >= 2;
    });
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "Return"}));
}

} // namespace
