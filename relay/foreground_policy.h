#pragma once
// Bringing the target window to the front under Windows' foreground rules,
// which refuse a background program more often than not.
#include "platform/foreground.h"

namespace relay {

enum class Forward {
    AlreadyInFront, // the target or one of its windows had the foreground
    Brought,        // it is in front and ready for keys
    NotBrought,     // refused, hung or busy: the keys go wherever the focus is
};

// The whole step, minimized target restored included, ends within this bound.
inline constexpr unsigned ForegroundWaitMs = 500;
inline constexpr unsigned ForegroundPollMs = 15;

// A minimized target is restored first. Then, unless the target already
// has the foreground: a plain request; one empty mouse input and the
// request again; lastly the request while attached to the input of the
// foreground window's thread (never to a hung one). Success counts only
// once the target is the foreground window with a focus and no open menu.
// No step waits on the target's thread, so a hung target cannot hold it.
Forward bringForward(platform::WindowHandle target, platform::Foreground& desktop);

} // namespace relay
