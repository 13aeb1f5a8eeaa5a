// The Linux Tavrino as a person uses it, in an X session with openbox as the
// window manager and trayer as the tray: a pty is the scanner, and windows of
// the tests log the keys they receive.
#include "tests/linux/key_rules.h"
#include "tests/linux/logger_process.h"
#include "tests/linux/tavrino_run.h"
#include <gtest/gtest.h>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using tests::waitUntil;

// Entry names and values of the settings file, in Windows-1251.
const std::string TitleEntry = "\xC7\xE0\xE3\xEE\xEB\xEE\xE2\xEE\xEA \xE0\xEA\xF2\xE8\xE2\xE8\xE7\xE8\xF0\xF3\xE5"
                               "\xEC\xEE\xE3\xEE \xEF\xF0\xE8\xEB\xEE\xE6\xE5\xED\xE8\xFF"; // "Заголовок активизируемого приложения"
const std::string ActivateEntry =
    "\xC0\xEA\xF2\xE8\xE2\xE8\xE7\xE8\xF0\xEE\xE2\xE0\xF2\xFC \xEF\xF0\xE8\xEB\xEE\xE6\xE5\xED\xE8\xE5"; // "Активизировать приложение"
const std::string MaximizeEntry =
    "\xCC\xE0\xEA\xF1\xE8\xEC\xE8\xE7\xE8\xF0\xEE\xE2\xE0\xF2\xFC \xEF\xF0\xE8\xEB\xEE\xE6\xE5\xED\xE8\xE5"; // "Максимизировать приложение"
const std::string DelayEntry = "\xC7\xE0\xE4\xE5\xF0\xE6\xEA\xE0"; // "Задержка"
const std::string Yes = "\xC4\xC0";                                // "ДА"

// The till program's window: "Касса 1" as X has it, "КАССА 1" as the settings do.
const std::string TillTitle = "\xD0\x9A\xD0\xB0\xD1\x81\xD1\x81\xD0\xB0 1";
const std::string TillTitleSetting = "\xCA\xC0\xD1\xD1\xC0 1";
const std::string ErrorCaption = "\xD0\x9E\xD1\x88\xD0\xB8\xD0\xB1\xD0\xBA\xD0\xB0"; // "Ошибка"

struct Options {
    bool activate = false;
    bool maximize = false;
    unsigned delayMs = 10;
};

class LinuxTavrino : public ::testing::Test {
protected:
    tests::SettingsEntries settingsFor(const std::string& port, Options options)
    {
        tests::SettingsEntries entries{{TitleEntry, TillTitleSetting}};
        if (options.activate) entries.emplace_back(ActivateEntry, Yes);
        if (options.maximize) entries.emplace_back(MaximizeEntry, Yes);
        entries.emplace_back("ComPort", port);
        entries.emplace_back("BaudRate", "9600");
        entries.emplace_back(DelayEntry, std::to_string(options.delayMs));
        return entries;
    }

    // With the scanner plugged in, up to its icon in the tray and the port open.
    void startWithScanner(Options options)
    {
        run.plugScanner();
        run.writeSettings(settingsFor(run.tavrinoEnd(), options));
        run.start();
        ASSERT_TRUE(waitUntil([&] { return run.trayIcon(screen) != 0 && run.portOpen(); }, 10s))
            << run.standardError();
    }

    tests::LoggerProcess till(tests::LoggerOptions options = {TillTitle})
    {
        return tests::LoggerProcess(run.folder(), options);
    }

    // A second start, as from the menu or a desktop icon.
    std::optional<int> startAgain()
    {
        tests::ChildProcess second({run.program()});
        return second.waitForExit(15s);
    }

    tests::WindowId shownWindow()
    {
        tests::WindowId window = 0;
        waitUntil([&] { return (window = screen.findByTitle("Tavrino", run.pid())) != 0 && screen.viewable(window); },
                  10s);
        return window;
    }

    tests::TestScreen screen;
    tests::TavrinoRun run;
};

TEST_F(LinuxTavrino, AScanIsTypedIntoTheFocusedWindow)
{
    auto target = till();
    startWithScanner({});
    // A NUL byte among them is dropped.
    run.scan(std::string("400638\x00" "1AZ\r", 11));
    EXPECT_EQ(target.waitForKeys(10),
              (std::vector<std::string>{"4", "0", "0", "6", "3", "8", "1", "a", "z", "Return"}));
}

// The table every Linux desktop's session scans, with the same keys expected.
TEST_F(LinuxTavrino, EachByteGivesTheKeyOfItsPlaceAndTheNeverPressedGiveNone)
{
    auto target = till();
    startWithScanner({});
    run.scan(tests::keyRulesScan());
    const std::vector<std::string> expected = tests::keyRulesKeys();
    EXPECT_EQ(target.waitForKeys(expected.size()), expected);
}

TEST_F(LinuxTavrino, EachKeyIsFollowedByThePause)
{
    auto target = till();
    constexpr unsigned Delay = 40;
    startWithScanner({.delayMs = Delay});
    run.scan("1234567890\r");
    const auto logged = target.waitForTimedKeys(11);
    ASSERT_EQ(logged.size(), 11u);
    // By the server's clock. A missing pause gives a millisecond or two; the
    // margin is for a server that takes one key up to half the delay late.
    for (std::size_t i = 1; i < logged.size(); ++i)
        EXPECT_GE(logged[i].timeMs - logged[i - 1].timeMs, Delay / 2) << "before " << logged[i].name;
}

// Sets the keyboard layouts; "us" again once the case is over.
class Layouts {
public:
    Layouts() = default;
    Layouts(const Layouts&) = delete;
    Layouts& operator=(const Layouts&) = delete;
    ~Layouts() { tests::runCommand({"/usr/bin/setxkbmap", "-layout", "us"}); }
    bool set(const std::string& layouts) { return tests::runCommand({"/usr/bin/setxkbmap", "-layout", layouts}) == 0; }
};

TEST_F(LinuxTavrino, KeysAreTheirPlacesInTheActiveLayoutAlsoAfterAChange)
{
    Layouts layouts;
    // Russian first and active, as at many Russian tills.
    ASSERT_TRUE(layouts.set("ru,us"));
    auto russianTill = till();
    startWithScanner({});
    run.scan("AB1\r");
    EXPECT_EQ(russianTill.waitForKeys(4), (std::vector<std::string>{"Cyrillic_ef", "Cyrillic_i", "1", "Return"}));

    ASSERT_TRUE(layouts.set("us,ru"));
    auto usTill = till();
    ASSERT_TRUE(waitUntil([&] { return screen.activeWindow() == usTill.window(); }));
    run.scan("AB1\r");
    EXPECT_EQ(usTill.waitForKeys(4), (std::vector<std::string>{"a", "b", "1", "Return"}));
}

TEST_F(LinuxTavrino, TheTillComesForwardFromBehindAnotherWindow)
{
    auto target = till();
    auto other = till({"another program"});
    ASSERT_TRUE(waitUntil([&] { return screen.activeWindow() == other.window(); }));
    startWithScanner({.activate = true});
    run.scan("12\r");
    EXPECT_EQ(target.waitForKeys(3), (std::vector<std::string>{"1", "2", "Return"}));
    EXPECT_EQ(screen.activeWindow(), target.window());
    EXPECT_TRUE(other.keys().empty());
}

TEST_F(LinuxTavrino, TheTillComesBackFromMinimizedAndIsMaximized)
{
    auto target = till({TillTitle, /*minimized=*/true});
    startWithScanner({.activate = true, .maximize = true});
    run.scan("7\r");
    EXPECT_EQ(target.waitForKeys(2), (std::vector<std::string>{"7", "Return"}));
    EXPECT_FALSE(screen.hasState(target.window(), "_NET_WM_STATE_HIDDEN"));
    EXPECT_TRUE(waitUntil([&] {
        return screen.hasState(target.window(), "_NET_WM_STATE_MAXIMIZED_VERT") &&
               screen.hasState(target.window(), "_NET_WM_STATE_MAXIMIZED_HORZ");
    }));
}

TEST_F(LinuxTavrino, AScannerUnpluggedAndPluggedInAgainIsReopened)
{
    auto target = till();
    startWithScanner({});
    run.scan("1");
    ASSERT_EQ(target.waitForKeys(1), std::vector<std::string>{"1"});
    run.unplugScanner();
    ASSERT_TRUE(waitUntil([&] { return !run.portOpen(); }));
    run.plugScanner();
    EXPECT_TRUE(waitUntil([&] { return run.portOpen(); }, 10s));
    run.scan("2");
    EXPECT_EQ(target.waitForKeys(2), (std::vector<std::string>{"1", "2"}));
}

TEST_F(LinuxTavrino, AMissingPortGivesTheWarningBox)
{
    run.writeSettings(settingsFor(run.folder() + "/no-such-port", {}));
    run.start();
    EXPECT_TRUE(waitUntil([&] { return screen.findByTitle(ErrorCaption, run.pid()) != 0; }, 10s));
}

TEST_F(LinuxTavrino, TheMenusExitEndsTheProgramWithCodeZero)
{
    startWithScanner({});
    const auto [x, y] = screen.centreOf(run.trayIcon(screen));
    ASSERT_EQ(tests::runCommand({"/usr/bin/xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", "3"}), 0);
    ASSERT_TRUE(waitUntil([&] { return screen.popupMenuOf(run.pid()) != 0; }));
    // Its last item is "Завершить программу".
    ASSERT_EQ(tests::runCommand({"/usr/bin/xdotool", "key", "Up", "Return"}), 0);
    EXPECT_EQ(run.app().waitForExit(10s), 0);
}

TEST_F(LinuxTavrino, ASecondStartShowsTheRunningCopysWindowAndExitsZero)
{
    startWithScanner({});
    EXPECT_EQ(startAgain(), 0);
    EXPECT_NE(shownWindow(), 0u);
    EXPECT_TRUE(run.app().running());
}

// The session's text size; the window is 318 by 244 at 96 dpi.
int sessionDpi()
{
    const char* dpi = std::getenv("TAVRINO_TEST_DPI");
    return dpi != nullptr ? std::atoi(dpi) : 96;
}

TEST_F(LinuxTavrino, TheWindowIs318By244ScaledByTheScreensDpi)
{
    startWithScanner({});
    ASSERT_EQ(startAgain(), 0);
    const tests::WindowId window = shownWindow();
    ASSERT_NE(window, 0u);
    const std::map<int, tests::Size> expected{{96, {318, 244}}, {144, {477, 366}}};
    ASSERT_EQ(expected.count(sessionDpi()), 1u) << sessionDpi() << " dpi has no row";
    EXPECT_EQ(screen.sizeOf(window).width, expected.at(sessionDpi()).width);
    EXPECT_EQ(screen.sizeOf(window).height, expected.at(sessionDpi()).height);
    // For the eye: the tray and the window.
    const std::string shot = std::string(SCREENSHOT_DIR) + "/linux-window-" + std::to_string(sessionDpi()) + "dpi.png";
    tests::runCommand({"/usr/bin/import", "-window", "root", shot});
}

// The local socket by which later copies reach the running one: of the
// abstract names ("@tavrino-…") that /proc/net/unix lists, those of sockets
// the process holds (other runs may have theirs).
std::vector<std::string> tavrinoSocketsOf(pid_t pid)
{
    std::vector<std::string> held;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error))
        held.push_back(std::filesystem::read_symlink(entry.path(), error).string()); // "socket:[inode]"
    std::vector<std::string> names;
    std::ifstream table("/proc/net/unix");
    for (std::string line; std::getline(table, line);) {
        const auto at = line.find(" @tavrino-");
        if (at == std::string::npos) continue;
        // Num RefCount Protocol Flags Type St Inode Path
        std::istringstream fields(line);
        std::string field, inode;
        for (int column = 0; column < 7 && fields >> field; ++column) inode = field;
        if (std::ranges::count(held, "socket:[" + inode + "]") != 0) names.push_back(line.substr(at + 2));
    }
    return names;
}

// Sends a request to that socket as the given user, from a child process.
bool requestAs(uid_t user, const std::string& name, const std::string& request)
{
    const pid_t child = fork();
    if (child == 0) {
        if (setuid(user) != 0) _exit(2);
        const int peer = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        name.copy(address.sun_path + 1, sizeof(address.sun_path) - 2);
        const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
        if (connect(peer, reinterpret_cast<const sockaddr*>(&address), length) != 0) _exit(3);
        // A refused peer may find the connection closed before it sends.
        const bool sent = send(peer, request.data(), request.size(), MSG_NOSIGNAL) ==
                          static_cast<ssize_t>(request.size());
        _exit(sent || errno == EPIPE || errno == ECONNRESET ? 0 : 4);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(LinuxTavrino, OnlyItsOwnUserMayEndItThroughItsSocket)
{
    if (getuid() != 0) GTEST_SKIP() << "needs root to ask as another user";
    startWithScanner({});
    const auto sockets = tavrinoSocketsOf(run.pid());
    ASSERT_EQ(sockets.size(), 1u);
    constexpr uid_t Nobody = 65534;
    ASSERT_TRUE(requestAs(Nobody, sockets.front(), "end\n"));
    EXPECT_FALSE(run.app().waitForExit(1s).has_value()) << "another user ended it";
    ASSERT_TRUE(requestAs(getuid(), sockets.front(), "end\n"));
    EXPECT_EQ(run.app().waitForExit(10s), 0);
}

// Run by linux_app_no_xtest, in a session whose server lacks XTest.
using LinuxTavrinoWithoutXTest = LinuxTavrino;

TEST_F(LinuxTavrinoWithoutXTest, SaysSoInABoxAtStartAndRunsOn)
{
    ASSERT_FALSE(screen.hasExtension("XTEST")) << "for x_session.sh --no-xtest";
    startWithScanner({});
    // Captioned with the application title, as its other boxes are.
    EXPECT_TRUE(waitUntil([&] {
        const tests::WindowId box = screen.findByTitle("Tavrino", run.pid());
        return box != 0 && screen.viewable(box);
    }, 10s));
    EXPECT_TRUE(run.app().running());
}

struct NoDisplayCase {
    const char* name;
    std::string display; // empty: DISPLAY not set
    std::string line;
};

void PrintTo(const NoDisplayCase& c, std::ostream* os) { *os << c.name; }

class LinuxTavrinoWithoutX : public ::testing::TestWithParam<NoDisplayCase> {};

TEST_P(LinuxTavrinoWithoutX, SaysSoInOneLineAndExitsWithCodeTwo)
{
    tests::TavrinoRun run;
    tests::ChildProcess::Options options;
    options.withoutDisplay = GetParam().display.empty();
    options.display = GetParam().display;
    options.stderrPath = run.folder() + "/stderr.txt";
    tests::ChildProcess app({run.program()}, options);
    const auto code = app.waitForExit(10s);
    ASSERT_TRUE(code.has_value()) << "still running, or ended by a signal";
    EXPECT_EQ(*code, 2);
    EXPECT_EQ(run.standardError(), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, LinuxTavrinoWithoutX,
    ::testing::Values(NoDisplayCase{"DisplayNotSet", "",
                                    "tavrino: no X display (DISPLAY is not set): Tavrino types through X11 and "
                                    "needs an X session or XWayland.\n"},
                      // Set, but no server there (65000: far above the numbers that sessions take).
                      NoDisplayCase{"NoServerAtTheDisplay", ":65000",
                                    "tavrino: no X display (cannot open \":65000\"): Tavrino types through X11 "
                                    "and needs an X session or XWayland.\n"}));

} // namespace
