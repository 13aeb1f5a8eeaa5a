#pragma once
// Ending a running copy of Tavrino for good: asked first the way its tray
// menu's exit does, then, should it still run after the wait (busy typing a
// long scan, or reopening a slow port), ended by the system. When the system
// refuses, the request is taken back: left queued it would end the copy
// later, when nothing starts it again. A copy that took it just before is
// ending, and is waited for.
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
    // True when the request to end is taken back and can no longer end it;
    // false when the copy has taken it already.
    virtual bool takeBackRequest() = 0;
};

// A process the system has ended is gone within moments; this bounds it.
inline constexpr unsigned EndedForGoodWaitMs = 5000;
// A copy that took the request closes its port first, which for a slow
// Bluetooth port may take a while.
inline constexpr unsigned AcceptedEndWaitMs = 15000;

// Asks, waits askedWaitMs, then ends it for good or takes the request back.
// True once it has ended; false when it runs on and will not end by this.
bool endCopy(EndableCopy& copy, unsigned askedWaitMs);

// Only asks (the uninstaller, which starts nothing again): after askedWaitMs
// the request is taken back. True once it has ended.
bool closeCopy(EndableCopy& copy, unsigned askedWaitMs);

} // namespace shell
