// The relay's Win32 operations against a real window under Wine.
#include "platform/win32/desktop.h"
#include "platform/win32/text.h"
#include "relay/foreground_policy.h"
#include "relay/received_data_relay.h"
#include "relay/window_activation.h"
#include "tests/win/fixed_settings.h"
#include "tests/win/target_process.h"
#include <gtest/gtest.h>
#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <thread>

namespace {

using platform::win32::Win32Desktop;
using wintest::TargetWindow;

using Settings = wintest::FixedSettings;

// Programs of equal rights: nothing is ever dropped, so no balloon either.
struct NoBalloon final : platform::Notifier {
    void warn(const std::string&, const std::string& text) override { ADD_FAILURE() << "balloon: " << text; }
    void inform(const std::string&, const std::string& text) override { ADD_FAILURE() << "balloon: " << text; }
};

void relay(const std::string& bytes, const Settings& settings, Win32Desktop& desktop)
{
    wintest::NoStatus status;
    NoBalloon balloons;
    relay::DroppedScanNotice notice(balloons);
    relay::relayReceivedData(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                             static_cast<std::uint32_t>(bytes.size()), settings, status, desktop, notice);
}

double secondsSince(ULONGLONG startMs) { return static_cast<double>(GetTickCount64() - startMs) / 1000.0; }

// A window of our own takes the foreground, so a later activation is visible.
void focusElsewhere(const TargetWindow& other)
{
    SetForegroundWindow(other.window());
    wintest::pumpMessages(200);
}

struct ActivationCase {
    const char* windowTitle; // UTF-8 for readability, converted below
    std::string typedTitle;  // Windows-1251 as the user typed it
    bool maximize;
};

std::wstring fromUtf8(const char* text)
{
    const int length = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length - 1), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), length);
    return wide;
}

class Activation : public ::testing::TestWithParam<ActivationCase> {};

TEST_P(Activation, FindsRaisesAndMaximizesOnlyWhenAsked)
{
    const ActivationCase& c = GetParam();
    TargetWindow other(L"Tavrino other window");
    TargetWindow target(fromUtf8(c.windowTitle));
    focusElsewhere(other);
    ASSERT_NE(GetForegroundWindow(), target.window());
    // The target logged its own activation when it first showed itself.
    const std::size_t activationsBefore = target.codes("activate").size();

    Win32Desktop desktop;
    relay::activateTargetWindow(c.typedTitle, c.maximize, desktop);
    wintest::pumpMessages(300);

    EXPECT_EQ(GetForegroundWindow(), target.window());
    EXPECT_TRUE(target.waitForCount("activate", activationsBefore + 1));
    EXPECT_EQ(IsZoomed(target.window()) != FALSE, c.maximize);
    EXPECT_EQ(target.codes("maximize").size(), c.maximize ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    TitleForms, Activation,
    ::testing::Values(
        ActivationCase{"Scan Target", "  Scan Target \t", false},
        ActivationCase{"Scan Target", "scan TARGET", true},
        // "окно ПРИЁМА" typed for the window "Окно приёма"
        ActivationCase{"\xD0\x9E\xD0\xBA\xD0\xBD\xD0\xBE \xD0\xBF\xD1\x80\xD0\xB8\xD1\x91\xD0\xBC"
                       "\xD0\xB0",
                       "\xEE\xEA\xED\xEE \xCF\xD0\xC8\xA8\xCC\xC0", true}));

TEST(KeyDelivery, KeyDownsArriveInOrderWithTheByteAsCodeAndNoKeyUp)
{
    TargetWindow target(L"Key Target");
    TargetWindow other(L"Key Elsewhere");
    focusElsewhere(other); // the first key must not be lost while the target comes forward
    Settings settings;
    settings.activate = true;
    settings.title = "key target";
    Win32Desktop desktop;

    relay(std::string("AB1\0" "9\r", 6), settings, desktop);

    ASSERT_TRUE(target.waitForCount("keydown", 5));
    wintest::pumpMessages(200);
    EXPECT_EQ(target.codes("keydown"), (std::vector<int>{0x41, 0x42, 0x31, 0x39, 0x0D}));
    EXPECT_TRUE(target.codes("keyup").empty());
}

// Remote sessions and web pages go by the scan code, which must be that of
// the key the virtual key names.
TEST(KeyDelivery, EachKeyCarriesTheScanCodeOfItsKeyInTheUsLayout)
{
    struct KeyCase {
        char byte;
        int scanCode; // 0xE0.. for an extended key
    };
    const KeyCase keys[] = {
        {'1', 0x02}, {'0', 0x0B}, {'A', 0x1E}, {'Z', 0x2C}, {'\r', 0x1C},
        {0x24, 0xE047}, // Home, not the keypad's 7
        {0x2E, 0xE053}, // Delete, not the keypad's full stop
    };
    TargetWindow target(L"Scan Code Target");
    SetForegroundWindow(target.window());
    wintest::pumpMessages(200);
    std::string bytes;
    std::vector<int> expectedKeys, expectedScanCodes;
    for (const KeyCase& key : keys) {
        bytes += key.byte;
        expectedKeys.push_back(key.byte);
        expectedScanCodes.push_back(key.scanCode);
    }
    Win32Desktop desktop;

    relay(bytes, Settings{}, desktop);

    ASSERT_TRUE(target.waitForCount("keydown", std::size(keys))) << ::testing::PrintToString(target.codes("keydown"));
    EXPECT_EQ(target.codes("keydown"), expectedKeys);
    EXPECT_EQ(target.scanCodes("keydown"), expectedScanCodes);
}

TEST(KeyDelivery, WithoutAWindowOfThatTitleTheFocusedWindowGetsTheKeys)
{
    TargetWindow target(L"Focused Target");
    SetForegroundWindow(target.window());
    wintest::pumpMessages(200);
    Settings settings;
    settings.activate = true;
    settings.title = "No such window anywhere";
    Win32Desktop desktop;

    relay("XY", settings, desktop);

    ASSERT_TRUE(target.waitForCount("keydown", 2));
    EXPECT_EQ(target.codes("keydown"), (std::vector<int>{0x58, 0x59}));
}

// A top-level window of this thread with no title: never shown, or shown
// as the taskbar is.
class UntitledWindow {
public:
    enum Kind { Hidden, Shown };
    explicit UntitledWindow(Kind kind)
        : window_(CreateWindowExW(kind == Shown ? WS_EX_NOACTIVATE : 0, L"Static", L"",
                                  WS_POPUP | (kind == Shown ? WS_VISIBLE : 0), 0, 0, 50, 50, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr))
    {
    }
    HWND handle() const { return window_.get(); }

private:
    platform::win32::UniqueWindow window_;
};

// Typing that first brings forward the window of that title.
Settings activating(const std::string& title)
{
    Settings settings;
    settings.activate = true;
    settings.title = title;
    return settings;
}

TEST(KeyDelivery, WithAnEmptyTitleAHiddenWindowDoesNotTakeTheKeys)
{
    TargetWindow target(L"Target In Front");
    SetForegroundWindow(target.window());
    wintest::pumpMessages(200);
    const UntitledWindow hidden(UntitledWindow::Hidden); // the first the lookup of "" finds
    ASSERT_EQ(FindWindowW(nullptr, L""), hidden.handle());
    Settings settings;
    settings.activate = true;
    settings.maximize = true;
    settings.title = "";
    Win32Desktop desktop;

    relay("AB\r", settings, desktop);

    ASSERT_TRUE(target.waitForCount("keydown", 3)) << ::testing::PrintToString(target.codes("keydown"));
    EXPECT_EQ(target.codes("keydown"), (std::vector<int>{0x41, 0x42, 0x0D}));
    EXPECT_FALSE(IsWindowVisible(hidden.handle()));
}

TEST(KeyDelivery, AHiddenWindowOfTheSameTitleAheadOfTheTargetIsPassedOver)
{
    TargetWindow target(L"Till Program", TargetWindow::Behaviour::HasHiddenTwin);
    TargetWindow other(L"Till Elsewhere");
    focusElsewhere(other);
    HWND twin = FindWindowW(L"TavrinoTestTwin", L"Till Program");
    ASSERT_NE(twin, nullptr);
    ASSERT_EQ(FindWindowW(nullptr, L"Till Program"), twin) << "the hidden one comes first";
    Win32Desktop desktop;

    relay("T1\r", activating("till program"), desktop);

    ASSERT_TRUE(target.waitForCount("keydown", 3)) << ::testing::PrintToString(target.codes("keydown"));
    EXPECT_EQ(target.codes("keydown"), (std::vector<int>{0x54, 0x31, 0x0D}));
    EXPECT_EQ(GetForegroundWindow(), target.window());
    EXPECT_TRUE(other.codes("keydown").empty());
    EXPECT_FALSE(IsWindowVisible(twin));
}

// Two programs' windows of one title: the one in front takes the scan, and
// the one behind is left where it is.
TEST(WindowsOfOneTitle, TheOneInFrontGetsTheScan)
{
    TargetWindow behind(L"Till Twins");
    TargetWindow inFront(L"Till Twins");
    TargetWindow other(L"Twins Elsewhere");
    SetForegroundWindow(inFront.window());
    wintest::pumpMessages(200);
    focusElsewhere(other);
    ASSERT_EQ(FindWindowW(nullptr, L"Till Twins"), inFront.window()) << "the later one is in front";
    const std::size_t activationsBehind = behind.codes("activate").size(); // its own at its start
    Win32Desktop desktop;

    relay("W1\r", activating("till twins"), desktop);

    ASSERT_TRUE(inFront.waitForCount("keydown", 3)) << ::testing::PrintToString(inFront.codes("keydown"));
    EXPECT_EQ(inFront.codes("keydown"), (std::vector<int>{0x57, 0x31, 0x0D}));
    EXPECT_EQ(GetForegroundWindow(), inFront.window());
    EXPECT_TRUE(behind.codes("keydown").empty());
    EXPECT_EQ(behind.codes("activate").size(), activationsBehind) << "the one behind was brought forward";
}

struct PassedOverCase {
    const char* name;
    DWORD style;
    DWORD extendedStyle;
    bool owned;
};

void PrintTo(const PassedOverCase& c, std::ostream* os) { *os << c.name; }

class PassedOver : public ::testing::TestWithParam<PassedOverCase> {};

// A shown window of the till's title in front of the till's own window,
// of a kind a person does not type into: the till's window gets the scan.
TEST_P(PassedOver, AWindowOfTheTitleInFrontThatTakesNoScan)
{
    TargetWindow target(L"Till Behind");
    const platform::win32::UniqueWindow owner(CreateWindowExW(0, L"Static", L"Owner Of The Twin", WS_POPUP, 0, 0,
                                                              50, 50, nullptr, nullptr, GetModuleHandleW(nullptr),
                                                              nullptr));
    const platform::win32::UniqueWindow twin(CreateWindowExW(
        GetParam().extendedStyle, L"Static", L"Till Behind", WS_POPUP | WS_VISIBLE | GetParam().style, 60, 60, 200,
        100, GetParam().owned ? owner.get() : nullptr, nullptr, GetModuleHandleW(nullptr), nullptr));
    ASSERT_NE(twin.get(), nullptr);
    SetWindowPos(twin.get(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    TargetWindow other(L"Behind Elsewhere");
    focusElsewhere(other);
    ASSERT_EQ(FindWindowW(nullptr, L"Till Behind"), twin.get()) << "the twin is ahead of the target";
    Win32Desktop desktop;

    relay("P1\r", activating("till behind"), desktop);

    ASSERT_TRUE(target.waitForCount("keydown", 3)) << ::testing::PrintToString(target.codes("keydown"));
    EXPECT_EQ(target.codes("keydown"), (std::vector<int>{0x50, 0x31, 0x0D}));
    EXPECT_EQ(GetForegroundWindow(), target.window());
    EXPECT_TRUE(other.codes("keydown").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PassedOver,
    ::testing::Values(PassedOverCase{"Disabled", WS_DISABLED, 0, false},
                      PassedOverCase{"ToolWindow", 0, WS_EX_TOOLWINDOW, false},
                      PassedOverCase{"NeverActivated", 0, WS_EX_NOACTIVATE, false},
                      PassedOverCase{"OwnedByAnotherWindow", 0, 0, true}),
    [](const ::testing::TestParamInfo<PassedOverCase>& info) { return std::string(info.param.name); });

TEST(KeyDelivery, WithAnEmptyTitleAShownUntitledWindowIsNotBroughtForward)
{
    const UntitledWindow untitled(UntitledWindow::Shown);
    ASSERT_TRUE(IsWindowVisible(untitled.handle()));
    TargetWindow target(L"Target Beside Untitled");
    SetForegroundWindow(target.window());
    wintest::pumpMessages(200);
    Win32Desktop desktop;

    relay("E\r", activating(" "), desktop);

    ASSERT_TRUE(target.waitForCount("keydown", 2)) << ::testing::PrintToString(target.codes("keydown"));
    EXPECT_EQ(target.codes("keydown"), (std::vector<int>{0x45, 0x0D}));
    EXPECT_EQ(GetForegroundWindow(), target.window());
}

TEST(KeyDelivery, ATargetShowingAModalDialogGetsTheKeysInTheDialog)
{
    TargetWindow target(L"Till With Dialog", TargetWindow::Behaviour::ShowsModalDialog);
    TargetWindow other(L"Dialog Elsewhere");
    focusElsewhere(other);
    HWND dialog = FindWindowW(L"TavrinoTestDialog", L"Till With Dialog dialog");
    ASSERT_NE(dialog, nullptr);
    Settings settings;
    settings.activate = true;
    settings.title = "till with dialog";
    Win32Desktop desktop;

    relay("D1\r", settings, desktop);

    ASSERT_TRUE(target.waitForCount("dialog-keydown", 3)) << ::testing::PrintToString(target.codes("dialog-keydown"));
    EXPECT_EQ(target.codes("dialog-keydown"), (std::vector<int>{0x44, 0x31, 0x0D}));
    EXPECT_EQ(GetForegroundWindow(), dialog);
    EXPECT_TRUE(other.codes("keydown").empty());
}

TEST(KeyDelivery, AMinimizedTargetIsRestoredBroughtForwardAndGetsEveryKey)
{
    TargetWindow target(L"Minimized Target");
    TargetWindow other(L"Minimized Elsewhere");
    ShowWindow(target.window(), SW_MINIMIZE);
    focusElsewhere(other);
    ASSERT_TRUE(IsIconic(target.window()));
    Settings settings;
    settings.activate = true;
    settings.title = "minimized target";
    Win32Desktop desktop;

    relay("M1\r", settings, desktop);

    ASSERT_TRUE(target.waitForCount("keydown", 3)) << ::testing::PrintToString(target.codes("keydown"));
    EXPECT_EQ(target.codes("keydown"), (std::vector<int>{0x4D, 0x31, 0x0D}));
    EXPECT_FALSE(IsIconic(target.window()));
    EXPECT_EQ(GetForegroundWindow(), target.window());
}

// Runs the call on a thread of its own and gives up waiting after a while,
// so a call that hangs fails the test instead of holding it.
template <typename Call> std::optional<double> secondsTaken(Call call, unsigned giveUpMs = 20000)
{
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    const ULONGLONG start = GetTickCount64();
    std::thread([call, done] {
        call();
        done->set_value();
    }).detach();
    if (finished.wait_for(std::chrono::milliseconds(giveUpMs)) != std::future_status::ready) return std::nullopt;
    return secondsSince(start);
}

// A maximize request waits a quarter of a second at most. The bounds below
// leave as much again for a loaded machine; a wait grown twofold fails.
TEST(HungTarget, AMaximizeRequestHoldsTypingUpLessThanHalfASecond)
{
    TargetWindow target(L"Hung Target", TargetWindow::Behaviour::HangsOnMaximize);
    const auto window = reinterpret_cast<platform::WindowHandle>(target.window());
    auto desktop = std::make_shared<Win32Desktop>();

    const auto seconds = secondsTaken([desktop, window] { desktop->maximize(window); });

    ASSERT_TRUE(seconds.has_value()) << "the maximize request never returned";
    EXPECT_LT(*seconds, 0.5);
    EXPECT_TRUE(target.waitForCount("maximize", 1));
}

TEST(BusyTarget, IsNotWaitedForAndStillMaximizesOnceItAnswers)
{
    TargetWindow target(L"Busy Target");
    const auto window = reinterpret_cast<platform::WindowHandle>(target.window());
    target.keepBusy(2000);
    ASSERT_TRUE(target.waitForCount("busy", 1));
    auto desktop = std::make_shared<Win32Desktop>();

    const auto seconds = secondsTaken([desktop, window] { desktop->maximize(window); });

    ASSERT_TRUE(seconds.has_value()) << "the maximize request never returned";
    EXPECT_LT(*seconds, 0.5);
    EXPECT_FALSE(IsZoomed(target.window())) << "still busy";
    EXPECT_TRUE(wintest::waitFor([&] { return IsZoomed(target.window()) != FALSE; }, 6000))
        << "what the user sees is the same";
}

TEST(KeyDelivery, AMaximizedTargetIsNotAskedToMaximizeAgain)
{
    TargetWindow target(L"Zoomed Target");
    TargetWindow other(L"Zoomed Elsewhere");
    ShowWindow(target.window(), SW_MAXIMIZE);
    focusElsewhere(other);
    Settings settings;
    settings.activate = true;
    settings.maximize = true;
    settings.title = "zoomed target";
    Win32Desktop desktop;

    relay("Z", settings, desktop);

    ASSERT_TRUE(target.waitForCount("keydown", 1));
    EXPECT_TRUE(IsZoomed(target.window()));
    EXPECT_TRUE(target.codes("maximize").empty());
}

TEST(HungTarget, BringingItForwardEndsWithinItsBound)
{
    TargetWindow target(L"Frozen Target", TargetWindow::Behaviour::Hangs);
    TargetWindow other(L"Frozen Elsewhere");
    focusElsewhere(other);
    const auto window = reinterpret_cast<platform::WindowHandle>(target.window());

    const auto seconds = secondsTaken([window] {
        Win32Desktop desktop;
        relay::bringForward(window, desktop);
    });

    ASSERT_TRUE(seconds.has_value()) << "bringing a hung window forward never returned";
    EXPECT_LT(*seconds, 2.0);
}

TEST(Rights, AProgramOfTheSameUserIsNotAboveOurs)
{
    TargetWindow target(L"Rights Target");
    SetForegroundWindow(target.window());
    wintest::pumpMessages(200);

    const platform::KeyboardTarget seen = Win32Desktop().keyboardTarget();

    EXPECT_EQ(seen.title, "Rights Target");
    EXPECT_NE(seen.program.find("target_window.exe"), std::string::npos) << seen.program;
    EXPECT_FALSE(seen.aboveOurRights);
}

} // namespace
