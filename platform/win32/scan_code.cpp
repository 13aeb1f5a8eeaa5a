#include "platform/win32/scan_code.h"
#include <algorithm>
#include <array>

namespace platform::win32 {

namespace {

// The keys a keyboard sends with an E0 prefix. The layout's table gives the
// navigation block the scan codes of the keypad keys in the same places
// (Home and the keypad's 7 are both 0x47), and only the prefix tells them
// apart; MapVirtualKeyEx does not always report it.
constexpr std::array<BYTE, 14> ExtendedKeys{
    VK_PRIOR,    VK_NEXT,  VK_END,    VK_HOME,  VK_LEFT, VK_UP,     VK_RIGHT,
    VK_DOWN,     VK_INSERT, VK_DELETE, VK_DIVIDE, VK_NUMLOCK, VK_RCONTROL, VK_RMENU,
};

ScanCode keyboardScanCode(BYTE virtualKey, HKL layout)
{
    const UINT mapped = MapVirtualKeyExW(virtualKey, MAPVK_VK_TO_VSC_EX, layout);
    const UINT prefix = mapped & 0xFF00;
    // Pause (E1 1D 45) has no one-byte code; its 0x1D alone is the left
    // Ctrl, which a remote session would hold down.
    if (prefix != 0 && prefix != 0xE000) return {};
    const bool extended = prefix == 0xE000 || std::ranges::find(ExtendedKeys, virtualKey) != ExtendedKeys.end();
    return {static_cast<WORD>(mapped & 0xFF), extended};
}

// The keypad's digit keys, 0 to 9. They sit in the same places on every
// PC keyboard, and some layout tables (Wine's) give them no scan code.
constexpr std::array<WORD, 10> KeypadDigits{0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};

// The key of the main block that types the decimal key's character (a full
// stop or a comma, by layout) without Shift; none when that takes Shift.
ScanCode unshiftedKeyOfDecimal(HKL layout)
{
    const UINT character = MapVirtualKeyExW(VK_DECIMAL, MAPVK_VK_TO_CHAR, layout) & 0xFFFF;
    if (character == 0) return {};
    const SHORT key = VkKeyScanExW(static_cast<WCHAR>(character), layout);
    if (key == -1 || HIBYTE(key) != 0 || LOBYTE(key) == VK_DECIMAL) return {};
    return keyboardScanCode(LOBYTE(key), layout);
}

} // namespace

ScanCode scanCodeOf(BYTE virtualKey, HKL layout, bool numLockOn)
{
    if (!numLockOn && virtualKey >= VK_NUMPAD0 && virtualKey <= VK_NUMPAD9)
        return keyboardScanCode(static_cast<BYTE>('0' + (virtualKey - VK_NUMPAD0)), layout);
    if (!numLockOn && virtualKey == VK_DECIMAL)
        if (const ScanCode key = unshiftedKeyOfDecimal(layout); key.code != 0) return key;
    const ScanCode scan = keyboardScanCode(virtualKey, layout);
    if (scan.code == 0 && virtualKey >= VK_NUMPAD0 && virtualKey <= VK_NUMPAD9)
        return {KeypadDigits[virtualKey - VK_NUMPAD0], false};
    return scan;
}

HKL foregroundLayout()
{
    // Thread 0, when nothing is in front, is this thread.
    return GetKeyboardLayout(GetWindowThreadProcessId(GetForegroundWindow(), nullptr));
}

bool numLockOn()
{
    // This thread reads no keyboard input, so its key state is the one the
    // system last synchronised it to: the desktop's.
    return (GetKeyState(VK_NUMLOCK) & 1) != 0;
}

} // namespace platform::win32
