// The scan codes that go with the keys Tavrino sends, which remote sessions,
// virtual machine consoles and web pages read instead of the virtual key.
#include "platform/win32/desktop.h"
#include "platform/win32/scan_code.h"
#include "tests/win/lock_keys.h"
#include "tests/win/target_process.h"
#include <gtest/gtest.h>

namespace {

using platform::win32::scanCodeOf;

struct ScanCase {
    BYTE virtualKey;
    bool numLockOn;
    int scanCode; // 0xE0.. for an extended key
};

int written(platform::win32::ScanCode scan) { return scan.code | (scan.extended ? 0xE000 : 0); }

HKL usLayout() { return LoadKeyboardLayoutW(L"00000409", 0); }

// Locally the keypad's keys type their character whatever Num Lock says.
// A remote session reads their scan codes with its own Num Lock: off, the
// keypad's 1 is End, its 8 Up and its decimal key Delete.
TEST(ScanCodes, KeypadKeysReadTheSameInASessionWithNumLockOff)
{
    const ScanCase cases[] = {
        {VK_NUMPAD0, false, 0x0B}, {VK_NUMPAD0, true, 0x52},
        {VK_NUMPAD1, false, 0x02}, {VK_NUMPAD1, true, 0x4F},
        {VK_NUMPAD5, false, 0x06}, {VK_NUMPAD5, true, 0x4C},
        {VK_NUMPAD8, false, 0x09}, {VK_NUMPAD8, true, 0x48},
        {VK_NUMPAD9, false, 0x0A}, {VK_NUMPAD9, true, 0x49},
        {VK_DECIMAL, false, 0x34}, {VK_DECIMAL, true, 0x53},
        // The keypad's operators mean the same with Num Lock off or on.
        {VK_MULTIPLY, false, 0x37}, {VK_MULTIPLY, true, 0x37},
        {VK_ADD, false, 0x4E},      {VK_ADD, true, 0x4E},
        {VK_SUBTRACT, false, 0x4A}, {VK_SUBTRACT, true, 0x4A},
        {VK_DIVIDE, false, 0xE035}, {VK_DIVIDE, true, 0xE035},
        // Keys outside the keypad keep theirs.
        {'1', false, 0x02},         {'Q', false, 0x10},
        {VK_HOME, false, 0xE047},   {VK_END, true, 0xE04F},
        {VK_DELETE, false, 0xE053}, {VK_RETURN, false, 0x1C},
    };
    const HKL layout = usLayout();
    ASSERT_NE(layout, nullptr);
    for (const ScanCase& c : cases)
        EXPECT_EQ(written(scanCodeOf(c.virtualKey, layout, c.numLockOn)), c.scanCode)
            << "virtual key 0x" << std::hex << int(c.virtualKey) << ", Num Lock " << (c.numLockOn ? "on" : "off");
}

// The desktop reads Num Lock as it is when the key goes out; the window
// still receives the keypad's virtual key, and with Num Lock off types its
// digit. (With Num Lock on, Wine types nothing for the keypad's own scan
// codes, where Windows types the digit.)
TEST(ScanCodes, TheDesktopSendsTheKeypadsBytesWithNumLockAsItIs)
{
    wintest::TargetWindow target(L"Keypad Target");
    SetForegroundWindow(target.window());
    wintest::pumpMessages(200);
    platform::win32::Win32Desktop desktop;
    for (const bool numLock : {false, true}) {
        const wintest::LockState lock(VK_NUMLOCK, numLock);
        ASSERT_TRUE(lock.reached()) << "Num Lock " << numLock;
        ASSERT_TRUE(desktop.pressKey(VK_NUMPAD1));
        ASSERT_TRUE(desktop.pressKey(VK_NUMPAD7));
        ASSERT_TRUE(target.waitForCount("keydown", numLock ? 4 : 2)) << ::testing::PrintToString(target.codes("keydown"));
    }

    // The lock keys pressed in between are left out.
    std::vector<int> keys, scanCodes;
    for (const wintest::TargetEvent& event : target.events())
        if (event.name == "keydown" && event.code != VK_NUMLOCK) {
            keys.push_back(event.code);
            scanCodes.push_back(event.scanCode);
        }
    EXPECT_EQ(keys, (std::vector<int>{VK_NUMPAD1, VK_NUMPAD7, VK_NUMPAD1, VK_NUMPAD7}));
    EXPECT_EQ(scanCodes, (std::vector<int>{0x02, 0x08, 0x4F, 0x47})) << "Num Lock off, then on";
    wintest::pumpMessages(200);
    const std::vector<int> characters = target.codes("char");
    ASSERT_GE(characters.size(), 2u);
    EXPECT_EQ(std::vector<int>(characters.begin(), characters.begin() + 2), (std::vector<int>{'1', '7'}));
}

} // namespace
