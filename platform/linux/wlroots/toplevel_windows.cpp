#include "platform/linux/wlroots/toplevel_windows.h"
#include "platform/linux/wayland/connection.h"
#include "platform/linux/wlroots/toplevel_list.h"
#include "text/window_title.h"
#include "wlr-foreign-toplevel-management-unstable-v1-client-protocol.h"
#include <wayland-client.h>
#include <algorithm>
#include <stdexcept>

namespace platform::wlroots {

namespace {

// A maximize request is not waited for longer than this.
constexpr std::chrono::milliseconds MaximizeAnswerBound{250};

} // namespace

ToplevelWindows::ToplevelWindows(std::shared_ptr<wayland::Connection> connection,
                                 std::unique_ptr<session::WindowFinder> xWindows)
    : connection_(std::move(connection)), xWindows_(std::move(xWindows))
{
    seat_ = connection_->bind(wl_seat_interface, 1);
    if (seat_ == nullptr) throw std::runtime_error("the compositor offers no seat");
}

ToplevelWindows::~ToplevelWindows()
{
    wl_seat_destroy(static_cast<wl_seat*>(seat_));
    connection_->flush();
}

WindowHandle ToplevelWindows::handleOf(const Toplevel& toplevel)
{
    const Identity identity{toplevel.title, toplevel.appId};
    const auto known = std::ranges::find(known_, identity);
    if (known != known_.end()) return static_cast<WindowHandle>(known - known_.begin()) + 1;
    known_.push_back(identity);
    return known_.size();
}

const Toplevel* ToplevelWindows::find(const ToplevelList& list, WindowHandle window) const
{
    if (window == 0 || window > known_.size()) return nullptr;
    const Identity& identity = known_[window - 1];
    for (const auto& toplevel : list.toplevels())
        if (!toplevel->closed && toplevel->title == identity.first && toplevel->appId == identity.second)
            return toplevel.get();
    return nullptr;
}

template <class Request>
void ToplevelWindows::ask(WindowHandle window, Request request)
{
    const ToplevelList list(*connection_);
    if (const Toplevel* toplevel = find(list, window)) {
        request(toplevel->handle);
        connection_->flush();
    }
}

// The same rule as on X: the whole title, letter case not considered.
WindowHandle ToplevelWindows::findTopLevelWindow(const std::string& title)
{
    const ToplevelList list(*connection_);
    for (const auto& toplevel : list.toplevels())
        if (!toplevel->closed && text::titleMatches(toplevel->title, title)) return handleOf(*toplevel);
    return 0;
}

// A minimized window is still there to be restored, as on Windows.
bool ToplevelWindows::isVisible(WindowHandle window)
{
    const ToplevelList list(*connection_);
    return find(list, window) != nullptr;
}

WindowHandle ToplevelWindows::lastActivePopup(WindowHandle window) { return window; }

bool ToplevelWindows::isMaximized(WindowHandle window)
{
    const ToplevelList list(*connection_);
    const Toplevel* toplevel = find(list, window);
    return toplevel != nullptr && toplevel->maximized;
}

void ToplevelWindows::maximize(WindowHandle window)
{
    ask(window, zwlr_foreign_toplevel_handle_v1_set_maximized);
    connection_->roundtrip(MaximizeAnswerBound);
}

KeyboardTarget ToplevelWindows::keyboardTarget()
{
    KeyboardTarget target = xWindows_->keyboardTarget();
    // The compositor shows the window with the keyboard as activated. With
    // none so shown, a screen locker, a bar or a menu holds it, or nothing
    // does: the keys would reach no window.
    const ToplevelList list(*connection_);
    const bool windowHasKeyboard = std::ranges::any_of(
        list.toplevels(), [](const auto& toplevel) { return !toplevel->closed && toplevel->activated; });
    if (!windowHasKeyboard) target.keyboardHeldElsewhere = true;
    return target;
}

std::optional<KeyboardFocus> ToplevelWindows::keyboardFocus()
{
    const ToplevelList list(*connection_);
    KeyboardFocus focus;
    for (const auto& toplevel : list.toplevels())
        if (!toplevel->closed && toplevel->activated) {
            focus.front = focus.focus = handleOf(*toplevel);
            break;
        }
    focus.heldElsewhere = focus.front == 0;
    return focus;
}

bool ToplevelWindows::isMinimized(WindowHandle window)
{
    const ToplevelList list(*connection_);
    const Toplevel* toplevel = find(list, window);
    return toplevel != nullptr && toplevel->minimized;
}

void ToplevelWindows::restore(WindowHandle window) { ask(window, zwlr_foreign_toplevel_handle_v1_unset_minimized); }

WindowHandle ToplevelWindows::foregroundWindow()
{
    const ToplevelList list(*connection_);
    for (const auto& toplevel : list.toplevels())
        if (!toplevel->closed && toplevel->activated) return handleOf(*toplevel);
    return 0;
}

bool ToplevelWindows::belongsTo(WindowHandle window, WindowHandle target) { return window != 0 && window == target; }

// Activation also restores a minimized window. Whether it came forward is
// told by its state, which readyForKeys reads.
bool ToplevelWindows::setForegroundWindow(WindowHandle window)
{
    bool asked = false;
    ask(window, [&](zwlr_foreign_toplevel_handle_v1* handle) {
        zwlr_foreign_toplevel_handle_v1_activate(handle, static_cast<wl_seat*>(seat_));
        asked = true;
    });
    return asked && !connection_->broken();
}

// The compositor names the window activated once its surface has the
// keyboard focus of the seat.
bool ToplevelWindows::readyForKeys(WindowHandle window)
{
    const ToplevelList list(*connection_);
    const Toplevel* toplevel = find(list, window);
    return toplevel != nullptr && toplevel->activated;
}

} // namespace platform::wlroots
