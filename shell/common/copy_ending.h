#pragma once
// Ending a running copy of Tavrino for good: asked first the way its tray
// menu's exit does, then, should it still run after the wait (busy typing a
// long scan, or reopening a slow port), ended by the system. A close request
// that stays queued would end it later, when nothing starts it again.
namespace shell {

class EndableCopy {
public:
    virtual ~EndableCopy() = default;
    // Asks it to end as "Завершить программу" does.
    virtual void askToEnd() = 0;
    // True once it has ended; false after timeoutMs.
    virtual bool waitForEnd(unsigned timeoutMs) = 0;
    // Ends it without asking; false when the system refuses (a copy with
    // higher rights) or nothing could be done.
    virtual bool endForGood() = 0;
};

// A process the system has ended is gone within moments; this bounds it.
inline constexpr unsigned EndedForGoodWaitMs = 5000;

// Asks, waits askedWaitMs, then ends it for good. True once it has ended.
bool endCopy(EndableCopy& copy, unsigned askedWaitMs);

} // namespace shell
