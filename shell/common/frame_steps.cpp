#include "shell/common/frame_steps.h"

namespace shell {

std::optional<int> FrameSteps::select(int index)
{
    if (index == index_ || index < 0 || index >= count_) return std::nullopt;
    index_ = index;
    return index_;
}

int FrameSteps::step()
{
    index_ = count_ > 0 ? (index_ + 1) % count_ : 0;
    return index_;
}

} // namespace shell
