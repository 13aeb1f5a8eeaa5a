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

} // namespace

ScanCode scanCodeOf(BYTE virtualKey, HKL layout)
{
    const UINT mapped = MapVirtualKeyExW(virtualKey, MAPVK_VK_TO_VSC_EX, layout);
    const UINT prefix = mapped & 0xFF00;
    // Pause (E1 1D 45) has no one-byte code; its 0x1D alone is the left
    // Ctrl, which a remote session would hold down.
    if (prefix != 0 && prefix != 0xE000) return {};
    const bool extended = prefix == 0xE000 || std::ranges::find(ExtendedKeys, virtualKey) != ExtendedKeys.end();
    return {static_cast<WORD>(mapped & 0xFF), extended};
}

HKL foregroundLayout()
{
    // Thread 0, when nothing is in front, is this thread.
    return GetKeyboardLayout(GetWindowThreadProcessId(GetForegroundWindow(), nullptr));
}

} // namespace platform::win32
