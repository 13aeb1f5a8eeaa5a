#pragma once
// A serial port's poll in progress, for its scope: a data handler that runs
// the event loop (a box, the relay's pauses) must not start a second poll
// over the buffer the first is still reading.

namespace platform {

class PollGuard {
public:
    explicit PollGuard(bool& polling) : polling_(polling), entered_(!polling) { polling_ = true; }
    ~PollGuard()
    {
        if (entered_) polling_ = false;
    }
    PollGuard(const PollGuard&) = delete;
    PollGuard& operator=(const PollGuard&) = delete;

    // False inside a poll that is running already.
    bool entered() const { return entered_; }

private:
    bool& polling_;
    bool entered_;
};

} // namespace platform
