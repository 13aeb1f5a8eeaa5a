#pragma once
// What a person would see in the test's sway session: its windows, which
// one has the focus, the tray's items; and a screenshot for the eye.
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tests {

struct SwayView {
    bool focused = false;
    bool visible = false;
    std::string shell; // "xdg_shell" for a native Wayland window, "xwayland" for an X11 one
    bool fullscreen = false;
    std::string title; // UTF-8
};

std::vector<SwayView> swayViews();
std::optional<SwayView> swayViewTitled(const std::string& title);
// The tray (swaybar's StatusNotifierWatcher) holds an item of that process.
bool trayHasItemOf(pid_t pid);
// A screenshot of the whole output into the session's folder for them.
void screenshot(const std::string& name);

} // namespace tests
