#pragma once
// The application object: its title, the default report of an exception that
// leaves a handler, and the error box of a start-up that failed.
#include <QString>
#include <exception>
#include <string>

class QWidget;

namespace shell::qt::application {

void setTitle(const std::string& title);
const std::string& title();

// The window that owns the application's boxes (may be hidden or null).
void setMainWindow(QWidget* window);

// Box with the exception's text (a full stop added when it lacks one), an
// error icon and OK, captioned with the title. The program goes on.
void showException(const std::exception& error);
QString exceptionBoxText(const std::exception& error);

// Runs a handler; an exception that leaves it is reported, not propagated.
template <typename Handler> void guarded(Handler&& handler)
{
    try {
        handler();
    } catch (const std::exception& error) {
        showException(error);
    }
}

// The handler as a slot: guarded each time it runs.
template <typename Handler> auto guardedSlot(Handler handler)
{
    return [handler] { guarded(handler); };
}

// The box of a start-up that failed, titled "Application Error".
void showStartupError(const std::exception& error);

} // namespace shell::qt::application
