#include "platform/linux/kde/kwin_windows.h"
#include "platform/linux/posix/program_name.h"
#include "text/cp1251_unicode.h"
#include "text/numbered_title.h"
#include "text/window_title.h"
#include <algorithm>

namespace platform::kde {

namespace {

// Enough for a dialog of a dialog; a loop of owners ends here too.
constexpr int MaxOwnerChain = 8;

// The caption as shown, or the program's own title when KWin numbered it:
// both are what a person would take from the title bar.
bool captionMatches(const std::string& caption, const std::string& cp1251Title)
{
    if (text::titleMatches(caption, cp1251Title)) return true;
    const auto unnumbered = text::withoutWindowNumber(caption);
    return unnumbered && text::titleMatches(*unnumbered, cp1251Title);
}

} // namespace

KwinWindows::KwinWindows()
{
    const auto answer = runner_.run(kwinWindowScript(KwinAction::None, {}));
    if (!answer || !(seen_ = parseKwinWindowList(*answer))) throw dbus::SessionBusRefusal("KWin runs no script");
}

const KwinWindowList& KwinWindows::windows()
{
    if (!seen_) {
        const auto answer = runner_.run(kwinWindowScript(KwinAction::None, {}));
        seen_ = answer ? parseKwinWindowList(*answer) : std::nullopt;
        if (!seen_) seen_.emplace();
    }
    return *seen_;
}

bool KwinWindows::act(KwinAction action, WindowHandle window)
{
    const std::string id = idOf(window);
    if (id.empty()) return false;
    const auto answer = runner_.run(kwinWindowScript(action, id));
    seen_ = answer ? parseKwinWindowList(*answer) : std::nullopt;
    return seen_ && seen_->acted;
}

WindowHandle KwinWindows::handleOf(const std::string& id)
{
    if (id.empty()) return 0;
    const auto known = std::ranges::find(ids_, id);
    if (known != ids_.end()) return static_cast<WindowHandle>(known - ids_.begin()) + 1;
    ids_.push_back(id);
    return ids_.size();
}

std::string KwinWindows::idOf(WindowHandle window) const
{
    if (window == 0 || window > ids_.size()) return {};
    return ids_[window - 1];
}

const KwinWindow* KwinWindows::find(WindowHandle window)
{
    const std::string id = idOf(window);
    if (id.empty()) return nullptr;
    const auto& all = windows().windows;
    const auto found = std::ranges::find(all, id, &KwinWindow::id);
    return found == all.end() ? nullptr : &*found;
}

void KwinWindows::lookAfresh() { seen_.reset(); }

WindowHandle KwinWindows::findTopLevelWindow(const std::string& title)
{
    lookAfresh();
    for (const KwinWindow& window : windows().windows)
        if (captionMatches(window.caption, title)) return handleOf(window.id);
    return 0;
}

// KWin lists the windows that are shown, minimized ones included, as
// Windows counts them visible.
bool KwinWindows::isVisible(WindowHandle window) { return find(window) != nullptr; }

WindowHandle KwinWindows::lastActivePopup(WindowHandle window)
{
    std::string current = idOf(window);
    const auto& all = windows().windows;
    for (int step = 0; step < MaxOwnerChain; ++step) {
        const auto dialog = std::ranges::find_if(
            all, [&](const KwinWindow& candidate) { return candidate.modal && candidate.transientFor == current; });
        if (dialog == all.end()) break;
        current = dialog->id;
    }
    return handleOf(current);
}

bool KwinWindows::isMaximized(WindowHandle window)
{
    const KwinWindow* found = find(window);
    return found && found->maximized;
}

void KwinWindows::maximize(WindowHandle window) { act(KwinAction::Maximize, window); }

KeyboardTarget KwinWindows::keyboardTarget()
{
    KeyboardTarget target;
    if (const KwinWindow* active = find(foregroundWindow())) {
        target.title = text::utf8ToCp1251(active->caption);
        if (active->processId != 0) target.program = posix::programName(active->processId);
    }
    return target;
}

bool KwinWindows::isMinimized(WindowHandle window)
{
    const KwinWindow* found = find(window);
    return found && found->minimized;
}

// Activating a minimized window restores it too.
void KwinWindows::restore(WindowHandle window) { act(KwinAction::Activate, window); }

WindowHandle KwinWindows::foregroundWindow() { return handleOf(windows().active); }

bool KwinWindows::belongsTo(WindowHandle window, WindowHandle target)
{
    std::string current = idOf(window);
    const std::string targetId = idOf(target);
    if (targetId.empty()) return false;
    const auto& all = windows().windows;
    for (int step = 0; !current.empty() && step < MaxOwnerChain; ++step) {
        if (current == targetId) return true;
        const auto found = std::ranges::find(all, current, &KwinWindow::id);
        current = found == all.end() ? std::string() : found->transientFor;
    }
    return false;
}

bool KwinWindows::setForegroundWindow(WindowHandle window) { return act(KwinAction::Activate, window); }

// KWin's active window is the one with the keyboard focus.
bool KwinWindows::readyForKeys(WindowHandle window) { return belongsTo(foregroundWindow(), window); }

std::unique_ptr<session::WindowFinder> openKwinScriptWindows()
{
    try {
        return std::make_unique<KwinWindows>();
    } catch (const dbus::SessionBusRefusal&) {
        return nullptr;
    }
}

} // namespace platform::kde
