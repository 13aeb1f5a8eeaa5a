// The relay's Win32 operations against a real window under Wine.
#include "platform/win32/desktop.h"
#include "platform/win32/text.h"
#include "relay/received_data_relay.h"
#include "relay/window_activation.h"
#include "tests/win/fixed_settings.h"
#include "tests/win/target_process.h"
#include <gtest/gtest.h>
#include <thread>

namespace {

using platform::win32::Win32Desktop;
using wintest::TargetWindow;

using Settings = wintest::FixedSettings;

void relay(const std::string& bytes, const Settings& settings, Win32Desktop& desktop)
{
    wintest::NoStatus status;
    relay::relayReceivedData(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                             static_cast<std::uint32_t>(bytes.size()), settings, status, desktop);
}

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

    Win32Desktop desktop;
    relay::activateTargetWindow(c.typedTitle, c.maximize, desktop);
    wintest::pumpMessages(300);

    EXPECT_EQ(GetForegroundWindow(), target.window());
    EXPECT_TRUE(target.waitForCount("activate", 1));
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

TEST(Maximize, AHungTargetDoesNotHoldTheCallerForever)
{
    TargetWindow target(L"Hung Target", /*hangOnMaximize=*/true);
    Win32Desktop desktop;
    const auto window = reinterpret_cast<platform::WindowHandle>(target.window());

    std::thread caller([&] { desktop.maximize(window); });
    caller.join(); // would never return with a plain SendMessage

    EXPECT_EQ(target.codes("maximize").size(), 1u);
}

} // namespace
