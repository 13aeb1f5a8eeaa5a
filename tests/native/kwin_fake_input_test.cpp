// Keys on KDE Plasma through KWin's fake input, against a compositor of the
// tests' own (kwin_wayland does not run on the test machines).
#include "platform/linux/kde/kwin_fake_input_keys.h"
#include "platform/linux/wayland/connection.h"
#include "tests/native/fake_compositor.h"
#include <gtest/gtest.h>

namespace {

using platform::wayland::Connection;
using platform::kde::KwinFakeInputKeys;

TEST(KwinFakeInput, EachKeyIsPressedAndReleasedByItsPlaceAfterTheProgramIsNamed)
{
    tests::FakeCompositor compositor;
    KwinFakeInputKeys keys(std::make_shared<Connection>());
    // A, a keypad digit, Enter, and 0x07, which names no key.
    for (const std::uint8_t key : {0x41, 0x61, 0x0D, 0x07}) EXPECT_TRUE(keys.pressKey(key));
    EXPECT_EQ(compositor.waitForRequests(7), (std::vector<std::string>{"authenticate Tavrino", "key 30 1", "key 30 0",
                                                                       "key 79 1", "key 79 0", "key 28 1",
                                                                       "key 28 0"}));
}

TEST(KwinFakeInput, KeysAPcKeyboardLacksAreNotPressed)
{
    tests::FakeCompositor compositor;
    KwinFakeInputKeys keys(std::make_shared<Connection>());
    // F13, F18, F20, F22, F24 and the keypad separator, whose places KWin's
    // keymap gives to XF86Tools, the launch keys, the microphone mute and
    // the touchpad; then A, to show where the keys end.
    for (const std::uint8_t key : {0x7C, 0x81, 0x83, 0x85, 0x87, 0x6C, 0x41}) EXPECT_TRUE(keys.pressKey(key));
    EXPECT_EQ(compositor.waitForRequests(3),
              (std::vector<std::string>{"authenticate Tavrino", "key 30 1", "key 30 0"}));
}

TEST(KwinFakeInput, ACompositorWithoutItIsRefusedAtTheStart)
{
    tests::FakeCompositor compositor;
    // What the compositor offers, less fake input: a Plasma that does not
    // know Tavrino's desktop file.
    EXPECT_THROW(KwinFakeInputKeys(std::make_shared<Connection>(std::set<std::string>{"org_kde_kwin_fake_input"})),
                 std::runtime_error);
}

} // namespace
