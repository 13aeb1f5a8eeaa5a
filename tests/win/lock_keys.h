#pragma once
// Puts Num Lock or Caps Lock into a known state for a test, as a person
// would, by pressing the key, and puts it back afterwards.
#include <windows.h>

namespace wintest {

bool lockIsOn(BYTE lockKey);
// Presses the lock key when it is not in the wanted state; true once the
// system reports that state.
bool setLock(BYTE lockKey, bool on);

class LockState {
public:
    LockState(BYTE lockKey, bool on);
    ~LockState();
    LockState(const LockState&) = delete;
    LockState& operator=(const LockState&) = delete;
    bool reached() const { return reached_; }

private:
    BYTE key_;
    bool before_;
    bool reached_;
};

} // namespace wintest
