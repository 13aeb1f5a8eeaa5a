#pragma once
// The toplevel windows of a wlroots compositor as they are now: one short
// listing through zwlr_foreign_toplevel_manager_v1, stopped and let go when
// it ends, so that no window's changes pile up on the connection between
// scans.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct zwlr_foreign_toplevel_handle_v1;

namespace platform::wayland {
class Connection;
}

namespace platform::wlroots {

struct Toplevel {
    zwlr_foreign_toplevel_handle_v1* handle = nullptr;
    std::string title;  // UTF-8
    std::string appId;
    bool maximized = false;
    bool minimized = false;
    bool activated = false;
    bool closed = false;
    // What came before the last done: the compositor's batch in the making.
    std::vector<std::uint32_t> pendingStates;
};

class ToplevelList {
public:
    // Empty when the compositor offers no such manager or does not answer
    // within the bound.
    explicit ToplevelList(wayland::Connection& connection);
    ~ToplevelList();
    ToplevelList(const ToplevelList&) = delete;
    ToplevelList& operator=(const ToplevelList&) = delete;

    const std::vector<std::unique_ptr<Toplevel>>& toplevels() const { return toplevels_; }

private:
    friend struct ToplevelListEvents;
    wayland::Connection& connection_;
    void* manager_ = nullptr;
    std::vector<std::unique_ptr<Toplevel>> toplevels_;
};

} // namespace platform::wlroots
