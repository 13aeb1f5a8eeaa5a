#pragma once
// Other programs' windows on KDE Plasma, through scripts run inside KWin:
// found by caption, activated (which un-minimizes them) and maximized. A
// look at the windows is kept until an action, a search or a pause of the
// desktop, so that the steps of one activation need one script, not one
// each.
#include "platform/linux/kde/kwin_script_runner.h"
#include "platform/linux/kde/kwin_window_list.h"
#include "platform/linux/window_finder.h"
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::kde {

class KwinWindows final : public session::WindowFinder {
public:
    // Throws SessionBusRefusal when KWin does not run a first script.
    KwinWindows();

    WindowHandle findTopLevelWindow(const std::string& title) override;
    bool isVisible(WindowHandle window) override;
    WindowHandle lastActivePopup(WindowHandle window) override;
    bool isMaximized(WindowHandle window) override;
    void maximize(WindowHandle window) override;
    KeyboardTarget keyboardTarget() override;
    bool isMinimized(WindowHandle window) override;
    void restore(WindowHandle window) override;
    WindowHandle foregroundWindow() override;
    bool belongsTo(WindowHandle window, WindowHandle target) override;
    bool setForegroundWindow(WindowHandle window) override;
    bool readyForKeys(WindowHandle window) override;
    // Windows change while time passes.
    void lookAfresh() override;

private:
    // The last look, taken now when there is none; an empty list when KWin
    // did not answer.
    const KwinWindowList& windows();
    // Runs the action and keeps the look taken after it; false when KWin
    // did not answer or the window is gone.
    bool act(KwinAction action, WindowHandle window);
    const KwinWindow* find(WindowHandle window);
    WindowHandle handleOf(const std::string& id);
    std::string idOf(WindowHandle window) const;

    KwinScriptRunner runner_;
    std::optional<KwinWindowList> seen_;
    // A handle is the place of KWin's id here, plus one.
    std::vector<std::string> ids_;
};

// KWin's scripting: windows found by caption, activated and maximized; none
// when KWin does not run scripts.
std::unique_ptr<session::WindowFinder> openKwinScriptWindows();

} // namespace platform::kde
