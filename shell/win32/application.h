#pragma once
// The application object: its title, the default report of an exception that
// leaves a handler, and the message loop.
#include <windows.h>
#include <exception>
#include <string>

namespace shell::application {

void setTitle(const std::string& title);
const std::string& title();

// The window that owns the application's boxes (may be hidden or null).
void setMainWindow(HWND window);
HWND mainWindow();

// Box with the exception's text (a full stop added when it lacks one), an
// error icon and OK, captioned with the title. The program goes on.
void showException(const std::exception& error);
std::wstring exceptionBoxText(const std::exception& error);

// Runs a handler; an exception that leaves it is reported, not propagated.
template <typename Handler> void guarded(Handler&& handler)
{
    try {
        handler();
    } catch (const std::exception& error) {
        showException(error);
    }
}

// Runs until WM_QUIT, with dialog keyboard handling (Tab, Shift+Tab, Space,
// Enter) for the main window; returns the quit code.
int runMessageLoop();

} // namespace shell::application
