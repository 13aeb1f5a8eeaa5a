// The X desktop as a person at the screen sees it: keys arriving at the
// focused window, windows found by their titles and brought forward. Runs
// inside x_session.sh; the NoWindowManager suite in a session without one.
#include "platform/linux/x_desktop.h"
#include "relay/foreground_policy.h"
#include "relay/window_activation.h"
#include "tests/linux/logger_process.h"
#include "tests/linux/test_screen.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>

namespace {

using platform::WindowHandle;
using tests::LoggerOptions;
using tests::LoggerProcess;
using tests::waitUntil;
using Keys = std::vector<std::string>;

const std::string CashDesk = "Касса №1 — Frontol";
const std::string CashDeskUpperCp1251 = "\xCA\xC0\xD1\xD1\xC0 \xB9" "1 \x97 FRONTOL";

class TemporaryDirectory {
public:
    TemporaryDirectory()
    {
        std::string name = (std::filesystem::temp_directory_path() / "x-desktop-test.XXXXXX").string();
        if (mkdtemp(name.data()) == nullptr) throw std::runtime_error("no temporary directory");
        path_ = name;
    }
    ~TemporaryDirectory() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

class DesktopTest : public ::testing::Test {
protected:
    std::unique_ptr<LoggerProcess> start(const LoggerOptions& options)
    {
        return std::make_unique<LoggerProcess>(directory.path(), options);
    }

    // The precondition of a case: that window is in front.
    bool putInFront(const LoggerProcess& logger)
    {
        desktop.setForegroundWindow(logger.window());
        return waitUntil([&] { return desktop.foregroundWindow() == logger.window(); });
    }

    void press(const std::string& bytes)
    {
        for (const char byte : bytes) ASSERT_TRUE(desktop.pressKey(static_cast<std::uint8_t>(byte)));
    }

    void vanishedWindowIsNoError();

    TemporaryDirectory directory;
    platform::session::XDesktop desktop;
    tests::TestScreen screen;
};

class WithWindowManager : public DesktopTest {
protected:
    void SetUp() override
    {
        if (!screen.hasWindowManager()) GTEST_SKIP() << "for x_session.sh with openbox";
    }
};

class NoWindowManager : public DesktopTest {
protected:
    void SetUp() override
    {
        if (screen.hasWindowManager()) GTEST_SKIP() << "for x_session.sh --no-wm";
    }
};

struct KeysCase {
    const char* name;
    std::string bytes;
    Keys logged;
};

void PrintTo(const KeysCase& c, std::ostream* os) { *os << c.name; }

// In either session.
class KeysTyped : public DesktopTest, public ::testing::WithParamInterface<KeysCase> {};

TEST_P(KeysTyped, ArriveAtTheFocusedWindowInOrderOncePressed)
{
    const auto logger = start({"Keys"});
    ASSERT_TRUE(putInFront(*logger));
    const bool numLockBefore = screen.numLockOn();

    press(GetParam().bytes);

    EXPECT_EQ(logger->waitForKeys(GetParam().logged.size()), GetParam().logged);
    // Every key released again: a held key would repeat.
    EXPECT_FALSE(screen.anyKeyDown());
    // Num Lock as it was: locked for a keypad digit only.
    EXPECT_TRUE(waitUntil([&] { return screen.numLockOn() == numLockBefore; }))
        << "Num Lock " << (screen.numLockOn() ? "left on" : "left off");
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeysTyped,
    ::testing::Values(
        KeysCase{"Digits", "\x31\x32\x39\x30", {"1", "2", "9", "0"}},
        KeysCase{"LettersUnshifted", "\x41\x5A\x4D", {"a", "z", "m"}},
        KeysCase{"RepeatedLetterOncePerByte", "\x41\x41\x41", {"a", "a", "a"}},
        KeysCase{"EditingKeys", "\x0D\x09\x08\x1B", {"Return", "Tab", "BackSpace", "Escape"}},
        // Windows types the digit whatever Num Lock says; Xvfb starts with it off.
        KeysCase{"KeypadDigitsWithNumLockOff", "\x61\x60\x69\x6E", {"KP_1", "KP_0", "KP_9", "KP_Decimal"}},
        // Num Lock pressed on, then off again.
        KeysCase{"KeypadDigitWithNumLockOn", "\x90\x62\x90", {"Num_Lock", "KP_2", "Num_Lock"}},
        KeysCase{"KeypadOperators", "\x6B\x6A\x6D\x6F",
                 {"KP_Add", "KP_Multiply", "KP_Subtract", "KP_Divide"}},
        KeysCase{"Punctuation",
                 "\xBA\xBB\xBC\xBD\xBE\xBF\xC0\xDB\xDC\xDD\xDE",
                 {"semicolon", "equal", "comma", "minus", "period", "slash", "grave", "bracketleft",
                  "backslash", "bracketright", "apostrophe"}},
        KeysCase{"KeyBesideTheLeftShift", "\xE2", {"less"}},
        KeysCase{"BytesWithNoKeyPressNothing", std::string("\x31\xDF\x0A\x00\x32", 5), {"1", "2"}},
        // Xvfb's keymap is evdev's: its F13 and F24 keys are XF86Tools and
        // none, its keypad separator key types a point.
        KeysCase{"KeysAPcLacksTypingSomethingElsePressNothing", "\x31\x7C\x87\x6C\x32", {"1", "2"}}));

// The keymap changes during a case: the layout is set back afterwards.
class KeymapTest : public DesktopTest {
protected:
    void TearDown() override { EXPECT_EQ(tests::runCommand({"/usr/bin/setxkbmap", "-layout", "us"}), 0); }
};

struct LayoutCase {
    const char* name;
    const char* layouts; // for setxkbmap -layout
    int group;           // the active one, from 0
    Keys logged;
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class KeysInLayouts : public KeymapTest, public ::testing::WithParamInterface<LayoutCase> {};

// As Windows does: the key at the virtual key's place, whatever the active
// layout makes of it.
TEST_P(KeysInLayouts, AreTheKeysAtTheirPlacesInTheActiveLayout)
{
    ASSERT_EQ(tests::runCommand({"/usr/bin/setxkbmap", "-layout", GetParam().layouts}), 0);
    screen.lockGroup(GetParam().group);
    const auto logger = start({"Keys"});
    ASSERT_TRUE(putInFront(*logger));

    // "AB1", the comma key, keypad 1 and Enter.
    press("\x41\x42\x31\xBC\x61\x0D");

    EXPECT_EQ(logger->waitForKeys(GetParam().logged.size()), GetParam().logged);
}

const Keys Us = {"a", "b", "1", "comma", "KP_1", "Return"};
const Keys Russian = {"Cyrillic_ef", "Cyrillic_i", "1", "Cyrillic_be", "KP_1", "Return"};

INSTANTIATE_TEST_SUITE_P(Layouts, KeysInLayouts,
                         ::testing::Values(LayoutCase{"Us", "us", 0, Us},
                                           LayoutCase{"RussianFirstAndActive", "ru,us", 0, Russian},
                                           LayoutCase{"RussianFirstUsActive", "ru,us", 1, Us},
                                           LayoutCase{"UsFirstAndActive", "us,ru", 0, Us},
                                           LayoutCase{"UsFirstRussianActive", "us,ru", 1, Russian},
                                           LayoutCase{"RussianOnly", "ru", 0, Russian}));

TEST_F(KeymapTest, ANewKeymapCountsFromTheNextKey)
{
    const auto before = start({"Keys"});
    ASSERT_TRUE(putInFront(*before));
    press("\x7C\x31"); // F13 and 1: evdev's F13 key types XF86Tools, so it is not pressed
    ASSERT_EQ(before->waitForKeys(1), Keys{"1"});
    // The keymap of a keyboard that has an F13 key.
    ASSERT_EQ(tests::runCommand({"/usr/bin/xmodmap", "-e", "keycode 191 = F13"}), 0);

    const auto after = start({"Keys after"});
    ASSERT_TRUE(putInFront(*after));
    press("\x7C\x31");

    EXPECT_EQ(after->waitForKeys(2), (Keys{"F13", "1"}));
}

struct FindCase {
    const char* name;
    LoggerOptions window;
    std::string setting; // Windows-1251
    bool found;
};

void PrintTo(const FindCase& c, std::ostream* os) { *os << c.name; }

class FindWindow : public WithWindowManager, public ::testing::WithParamInterface<FindCase> {};

TEST_P(FindWindow, ByTheWholeTitleInAnyCase)
{
    const auto logger = start(GetParam().window);
    const WindowHandle found = desktop.findTopLevelWindow(GetParam().setting);
    EXPECT_EQ(found, GetParam().found ? logger->window() : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FindWindow,
    ::testing::Values(
        FindCase{"CyrillicInUpperCase", {CashDesk}, CashDeskUpperCp1251, true},
        FindCase{"CyrillicInLowerCase", {CashDesk}, "\xEA\xE0\xF1\xF1\xE0 \xB9" "1 \x97 frontol", true},
        FindCase{"PrefixOfTheTitle", {CashDesk}, "\xCA\xC0\xD1\xD1\xC0 \xB9" "1", false},
        FindCase{"LongerThanTheTitle", {CashDesk}, CashDeskUpperCp1251 + " 2", false},
        FindCase{"CharacterOutsideTheCodePage", {"Касса ✓"}, "\xCA\xE0\xF1\xF1\xE0 ?", false},
        FindCase{"Latin1WmNameOnly", {"Kasse © 2", false, 0, true}, "KASSE \xA9 2", true},
        // 0xE9: é in Latin-1, й in Windows-1251.
        FindCase{"Latin1ByteIsNotTheCp1251Letter", {"Café", false, 0, true}, "Caf\xE9", false},
        FindCase{"EmptySettingFindsNoUntitledWindow", {""}, "", false}));

TEST_F(WithWindowManager, TheTopmostOfTwoWindowsWithTheSameTitleIsFound)
{
    const auto first = start({CashDesk});
    const auto second = start({CashDesk});
    // The window manager names the active window a moment before it has
    // restacked: the stacking list is waited for, within the bound.
    const auto foundIs = [&](const LoggerProcess& logger) {
        return waitUntil([&] { return desktop.findTopLevelWindow(CashDeskUpperCp1251) == logger.window(); });
    };
    ASSERT_TRUE(putInFront(*first));
    EXPECT_TRUE(foundIs(*first));
    ASSERT_TRUE(putInFront(*second));
    EXPECT_TRUE(foundIs(*second));
}

using Activation = WithWindowManager;

TEST_F(Activation, BringsTheWindowForwardFromBehindAnother)
{
    const auto target = start({CashDesk});
    const auto other = start({"Other"});
    ASSERT_TRUE(putInFront(*other));

    relay::activateTargetWindow(CashDeskUpperCp1251, false, desktop);
    press("\x31\x0D");

    EXPECT_EQ(target->waitForKeys(2), (Keys{"1", "Return"}));
    EXPECT_EQ(other->keys(), Keys{});
    EXPECT_EQ(desktop.foregroundWindow(), target->window());
    // Above the other window; the tray, a dock, stays above both.
    const auto stacking = screen.stacking();
    const auto targetAt = std::ranges::find(stacking, target->window());
    const auto otherAt = std::ranges::find(stacking, other->window());
    ASSERT_NE(targetAt, stacking.end());
    ASSERT_NE(otherAt, stacking.end());
    EXPECT_GT(targetAt, otherAt);
}

TEST_F(Activation, RestoresAMinimizedWindow)
{
    const auto target = start({CashDesk, true});
    const auto other = start({"Other"});
    ASSERT_TRUE(putInFront(*other));
    ASSERT_TRUE(desktop.isMinimized(target->window()));
    ASSERT_TRUE(desktop.isVisible(target->window()));

    relay::activateTargetWindow(CashDeskUpperCp1251, false, desktop);
    press("\x32");

    EXPECT_EQ(target->waitForKeys(1), Keys{"2"});
    EXPECT_EQ(other->keys(), Keys{});
    EXPECT_FALSE(desktop.isMinimized(target->window()));
}

TEST_F(Activation, MaximizesWhenAsked)
{
    const auto target = start({CashDesk});

    relay::activateTargetWindow(CashDeskUpperCp1251, true, desktop);

    const auto maximized = [&] {
        const auto state = screen.netWmState(target->window());
        return std::ranges::count(state, "_NET_WM_STATE_MAXIMIZED_VERT") == 1 &&
               std::ranges::count(state, "_NET_WM_STATE_MAXIMIZED_HORZ") == 1;
    };
    EXPECT_TRUE(waitUntil(maximized));
    EXPECT_TRUE(desktop.isMaximized(target->window()));
    // The screen less the frame, its title bar and the tray's strip; the
    // window manager may resize it a moment after it sets the state.
    const tests::Size whole = screen.screenSize();
    EXPECT_TRUE(waitUntil([&] {
        const tests::Size size = screen.sizeOf(target->window());
        return size.width >= whole.width - 20 && size.height >= whole.height - 100;
    }));
}

TEST_F(Activation, TheKeysGoToTheModalDialogTheWindowShows)
{
    const auto owner = start({CashDesk});
    const auto dialog = start({"Оплата", false, owner->window()});
    const auto other = start({"Other"});
    ASSERT_TRUE(putInFront(*other));
    EXPECT_EQ(desktop.lastActivePopup(owner->window()), dialog->window());
    EXPECT_EQ(desktop.lastActivePopup(other->window()), other->window());
    EXPECT_TRUE(desktop.belongsTo(dialog->window(), owner->window()));
    EXPECT_FALSE(desktop.belongsTo(owner->window(), dialog->window()));

    relay::activateTargetWindow(CashDeskUpperCp1251, false, desktop);
    press("\x33");

    EXPECT_EQ(dialog->waitForKeys(1), Keys{"3"});
    EXPECT_EQ(owner->keys(), Keys{});
}

struct TargetCase {
    const char* name;
    std::string title;
    std::string shown; // Windows-1251
};

void PrintTo(const TargetCase& c, std::ostream* os) { *os << c.name; }

class KeyboardTarget : public WithWindowManager, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(KeyboardTarget, NamesTheWindowInFrontAndItsProgram)
{
    const auto logger = start({GetParam().title});
    ASSERT_TRUE(putInFront(*logger));

    const platform::KeyboardTarget target = desktop.keyboardTarget();

    EXPECT_EQ(target.title, GetParam().shown);
    EXPECT_EQ(target.program, "key_logger");
    EXPECT_FALSE(target.aboveOurRights);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, KeyboardTarget,
    ::testing::Values(TargetCase{"Cyrillic", CashDesk, "\xCA\xE0\xF1\xF1\xE0 \xB9" "1 \x97 Frontol"},
                      TargetCase{"CharacterOutsideTheCodePage", "Kasse ✓", "Kasse ?"}));

// Every step that activation takes on a window that has gone: each one
// returns, and no X error ends the process.
void stepsOnAVanishedWindow(platform::session::XDesktop& desktop, WindowHandle gone)
{
    EXPECT_FALSE(desktop.isVisible(gone));
    EXPECT_EQ(desktop.lastActivePopup(gone), gone);
    EXPECT_EQ(relay::bringForward(gone, desktop), relay::Forward::NotBrought);
    EXPECT_FALSE(desktop.isMaximized(gone));
    desktop.maximize(gone);
    desktop.restore(gone);
    desktop.bringWindowToTop(gone);
    EXPECT_FALSE(desktop.isMinimized(gone));
    EXPECT_FALSE(desktop.belongsTo(desktop.foregroundWindow(), gone));
    desktop.keyboardTarget();
}

void DesktopTest::vanishedWindowIsNoError()
{
    auto target = start({CashDesk});
    const auto other = start({"Other"});
    const WindowHandle found = desktop.findTopLevelWindow(CashDeskUpperCp1251);
    ASSERT_EQ(found, target->window());
    target->end();
    ASSERT_TRUE(waitUntil([&] { return desktop.findTopLevelWindow(CashDeskUpperCp1251) == 0; }));

    stepsOnAVanishedWindow(desktop, found);

    // The connection still serves: the other window is found and takes keys.
    relay::activateTargetWindow("Other", false, desktop);
    press("\x34");
    EXPECT_EQ(other->waitForKeys(1), Keys{"4"});
}

TEST_F(WithWindowManager, AWindowThatIsGoneIsNoError) { vanishedWindowIsNoError(); }

TEST_F(NoWindowManager, AWindowThatIsGoneIsNoError) { vanishedWindowIsNoError(); }

TEST_F(NoWindowManager, ActivationRaisesAndFocusesTheWindow)
{
    const auto target = start({CashDesk});
    const auto other = start({"Other"});
    ASSERT_TRUE(putInFront(*other));
    ASSERT_EQ(screen.inputFocus(), other->window());

    relay::activateTargetWindow(CashDeskUpperCp1251, false, desktop);
    press("\x35");

    EXPECT_TRUE(tests::waitUntil([&] { return screen.inputFocus() == target->window(); }));
    EXPECT_EQ(screen.rootChildren().back(), target->window());
    EXPECT_EQ(desktop.foregroundWindow(), target->window());
    EXPECT_EQ(target->waitForKeys(1), Keys{"5"});
    EXPECT_EQ(other->keys(), Keys{});
}

TEST_F(NoWindowManager, MaximizeGivesTheWindowTheWholeScreen)
{
    const auto target = start({CashDesk});

    relay::activateTargetWindow(CashDeskUpperCp1251, true, desktop);

    // Requests of another connection: the server takes them in its own time.
    const tests::Size whole = screen.screenSize();
    EXPECT_TRUE(tests::waitUntil([&] {
        const tests::Size size = screen.sizeOf(target->window());
        return size.width == whole.width && size.height == whole.height;
    })) << screen.sizeOf(target->window()).width << "x" << screen.sizeOf(target->window()).height;
}

TEST(NoDisplay, TheDesktopCannotBeMade)
{
    std::optional<std::string> saved;
    if (const char* display = std::getenv("DISPLAY")) saved = display;
    setenv("DISPLAY", ":65000", 1);
    EXPECT_THROW(platform::session::XDesktop(), std::runtime_error);
    if (saved) setenv("DISPLAY", saved->c_str(), 1);
    else unsetenv("DISPLAY");
}

} // namespace
