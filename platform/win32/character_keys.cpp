#include "platform/win32/character_keys.h"
#include "platform/win32/scan_code.h"

namespace platform::win32 {

namespace {

constexpr char32_t Enter = 0x0D;
constexpr char32_t Tab = 0x09;
constexpr char32_t GroupSeparator = 0x1D;

// The shift state bits of VkKeyScanEx.
constexpr BYTE ShiftBit = 1, CtrlBit = 2, AltBit = 4;

INPUT keyEvent(BYTE virtualKey, HKL layout, bool up)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    const ScanCode scan = scanCodeOf(virtualKey, layout, numLockOn());
    input.ki.wScan = scan.code;
    input.ki.dwFlags = (scan.extended ? KEYEVENTF_EXTENDEDKEY : 0) | (up ? KEYEVENTF_KEYUP : 0);
    return input;
}

std::vector<INPUT> unicodeInputs(char32_t character)
{
    INPUT down{};
    down.type = INPUT_KEYBOARD;
    down.ki.wScan = static_cast<WORD>(character);
    down.ki.dwFlags = KEYEVENTF_UNICODE;
    INPUT up = down;
    up.ki.dwFlags |= KEYEVENTF_KEYUP;
    return {down, up};
}

// The key pressed between its modifiers, each with its key-up.
std::vector<INPUT> pressed(BYTE virtualKey, BYTE shiftState, HKL layout)
{
    std::vector<BYTE> keys;
    if (shiftState & CtrlBit) keys.push_back(VK_LCONTROL);
    if (shiftState & AltBit) keys.push_back(VK_LMENU); // with Ctrl: AltGr
    if (shiftState & ShiftBit) keys.push_back(VK_LSHIFT);
    keys.push_back(virtualKey);
    std::vector<INPUT> inputs;
    for (const BYTE key : keys) inputs.push_back(keyEvent(key, layout, false));
    for (auto key = keys.rbegin(); key != keys.rend(); ++key) inputs.push_back(keyEvent(*key, layout, true));
    return inputs;
}

// Caps Lock turns the layout's letters to their other case, and Shift back.
bool capsLockApplies(char32_t character, BYTE shiftState)
{
    if ((shiftState & (CtrlBit | AltBit)) != 0) return false;
    const auto letter = static_cast<WCHAR>(character);
    return IsCharAlphaW(letter) && (IsCharUpperW(letter) || IsCharLowerW(letter));
}

} // namespace

bool typableCharacter(char32_t character)
{
    if (character == Enter || character == Tab || character == GroupSeparator) return true;
    // Beyond the first plane a character takes two UTF-16 units; none of
    // Windows-1251's does.
    return character >= 0x20 && character != 0x7F && character < 0xD800;
}

std::vector<INPUT> characterInputs(char32_t character, HKL layout, bool capsLockOn)
{
    if (!typableCharacter(character)) return {};
    if (character == Enter) return pressed(VK_RETURN, 0, layout);
    if (character == Tab) return pressed(VK_TAB, 0, layout);
    const SHORT key = VkKeyScanExW(static_cast<WCHAR>(character), layout);
    const BYTE virtualKey = LOBYTE(key);
    BYTE shiftState = HIBYTE(key);
    // No key, or one that needs a modifier beyond Shift, Ctrl and Alt (the
    // Hankaku key of Japanese layouts), or Alt alone, which would open menus.
    if (key == -1 || (shiftState & ~(ShiftBit | CtrlBit | AltBit)) != 0 || shiftState == AltBit ||
        shiftState == (AltBit | ShiftBit))
        return unicodeInputs(character);
    if (capsLockOn && capsLockApplies(character, shiftState)) shiftState ^= ShiftBit;
    return pressed(virtualKey, shiftState, layout);
}

bool capsLockOn()
{
    // Only GetKeyState tells a toggle; this thread reads no keyboard input
    // of its own, so it holds the desktop's state.
    return (GetKeyState(VK_CAPITAL) & 1) != 0;
}

} // namespace platform::win32
