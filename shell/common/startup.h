#pragma once
// The order in which the program starts, whatever the toolkit: reachable by
// later copies first (a slow log-on may start one while this one still
// waits for the tray), then the wait for the tray, the controls, and
// FormCreate (settings, then the automatic connect). A till whose tray never
// comes (a kiosk shell, a desktop without one) still relays its scans: the
// program runs on without the icon, which is added once a tray appears. A
// later copy's request to show the window that comes before FormCreate has
// run is kept until then.
#include <functional>

namespace shell {

class Startup {
public:
    struct Steps {
        std::function<void()> listenForOtherCopies;
        // Waits a bounded time for the tray; true when the icon is in it.
        std::function<bool()> addTrayIcon;
        // None came: from now on the icon is added as soon as a tray appears.
        std::function<void()> addTrayIconWhenATrayAppears;
        std::function<void()> buildControls;
        std::function<void()> formCreate;
        std::function<void()> showWindow;
    };

    explicit Startup(Steps steps) : steps_(std::move(steps)) {}

    // Runs the steps in order; an exception ends it where it was thrown.
    void run();
    // Another copy asks for the window.
    void showRequested();
    bool ready() const { return ready_; }

private:
    Steps steps_;
    bool ready_ = false;
    bool showPending_ = false;
};

} // namespace shell
