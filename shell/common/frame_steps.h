#pragma once
// The tray icon's animation: which frame shows and whether the step timer
// runs. The icon shows its still picture until the first frame is chosen.
#include <optional>

namespace shell {

class FrameSteps {
public:
    static constexpr unsigned IntervalMs = 1500;

    explicit FrameSteps(int frameCount) : count_(frameCount) {}

    int index() const { return index_; }
    bool animating() const { return animate_; }
    void setAnimate(bool on) { animate_ = on; }
    // The step timer runs only while animating, with frames to step through,
    // and with the icon in the tray.
    bool timerRuns(bool iconVisible) const { return animate_ && iconVisible && count_ > 0; }
    // The frame to show for a new index; none when nothing changes (the same
    // index, or one outside the frames).
    std::optional<int> select(int index);
    // The next frame, from the last back to the first.
    int step();

private:
    int count_;
    int index_ = 0;
    bool animate_ = false;
};

} // namespace shell
