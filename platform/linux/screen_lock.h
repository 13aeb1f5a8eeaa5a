#pragma once
// Whether the session's screen is locked, as the desktop's login manager
// tells it. A locker takes the keyboard whatever window stays in front, and
// takes a scan as a failed unlock attempt.
namespace platform::session {

class ScreenLock {
public:
    virtual ~ScreenLock() = default;
    // False where it cannot be told.
    virtual bool locked() = 0;
};

} // namespace platform::session
