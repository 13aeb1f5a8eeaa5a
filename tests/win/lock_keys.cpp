#include "tests/win/lock_keys.h"
#include "tests/win/target_process.h"

namespace wintest {

bool lockIsOn(BYTE lockKey) { return (GetKeyState(lockKey) & 1) != 0; }

bool setLock(BYTE lockKey, bool on)
{
    if (lockIsOn(lockKey) == on) return true;
    INPUT inputs[2]{};
    for (INPUT& input : inputs) {
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = lockKey;
        input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(lockKey, MAPVK_VK_TO_VSC));
        input.ki.dwFlags = lockKey == VK_NUMLOCK ? KEYEVENTF_EXTENDEDKEY : 0;
    }
    inputs[1].ki.dwFlags |= KEYEVENTF_KEYUP;
    if (SendInput(2, inputs, sizeof(INPUT)) != 2) return false;
    return waitFor([&] { return lockIsOn(lockKey) == on; }, 3000);
}

LockState::LockState(BYTE lockKey, bool on) : key_(lockKey), before_(lockIsOn(lockKey)), reached_(setLock(lockKey, on))
{
}

LockState::~LockState() { setLock(key_, before_); }

} // namespace wintest
