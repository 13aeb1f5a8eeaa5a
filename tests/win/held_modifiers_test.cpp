// Held modifiers as the Win32 desktop reports them, with keys held down by
// SendInput as a person would hold them.
#include "platform/win32/desktop.h"
#include <gtest/gtest.h>

namespace {

void key(WORD virtualKey, bool down)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    ASSERT_EQ(SendInput(1, &input, sizeof(input)), 1u);
}

TEST(HeldModifiers, AreShiftCtrlAltAndTheWindowsKeysWhileDown)
{
    platform::win32::Win32Desktop desktop;
    for (const WORD modifier : {VK_LSHIFT, VK_RSHIFT, VK_LCONTROL, VK_RCONTROL, VK_LMENU, VK_RMENU, VK_LWIN, VK_RWIN}) {
        key(modifier, true);
        EXPECT_TRUE(desktop.modifiersHeld()) << "key " << modifier << " held";
        key(modifier, false);
        EXPECT_FALSE(desktop.modifiersHeld()) << "key " << modifier << " released";
    }
}

// Toggled, not held: they do not stop a scan.
TEST(HeldModifiers, AreNotTheLocks)
{
    platform::win32::Win32Desktop desktop;
    for (const WORD lock : {VK_CAPITAL, VK_NUMLOCK}) {
        key(lock, true);
        key(lock, false);
        EXPECT_FALSE(desktop.modifiersHeld()) << "key " << lock << " toggled";
        key(lock, true);
        key(lock, false);
    }
}

} // namespace
