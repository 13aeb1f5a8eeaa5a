#pragma once
// The order in which the program starts, whatever the toolkit: reachable by
// later copies first (a slow log-on may start one while this one still
// waits for the tray), then the tray icon, the controls, and FormCreate
// (settings, then the automatic connect). A later copy's request to show
// the window that comes before FormCreate has run is kept until then.
#include <functional>

namespace shell {

class Startup {
public:
    struct Steps {
        std::function<void()> listenForOtherCopies;
        std::function<void()> addTrayIcon; // throws when there is no tray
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
