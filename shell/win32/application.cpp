#include "shell/win32/application.h"
#include "platform/files.h"
#include "platform/win32/text.h"
#include "shell/win32/controls.h"

namespace shell::application {

namespace {
std::string applicationTitle;
HWND applicationWindow = nullptr;

bool isPushButton(HWND window)
{
    wchar_t className[16] = {};
    GetClassNameW(window, className, 16);
    if (lstrcmpiW(className, L"Button") != 0) return false;
    const LONG_PTR type = GetWindowLongPtrW(window, GWL_STYLE) & BS_TYPEMASK;
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

// Enter presses the focused button, as in a dialog; the dialog manager alone
// would send IDOK to a window that has no such button.
bool pressFocusedButton(const MSG& message)
{
    if (message.message != WM_KEYDOWN || message.wParam != VK_RETURN) return false;
    HWND focus = GetFocus();
    if (focus == nullptr || !isPushButton(focus) || !IsChild(applicationWindow, focus)) return false;
    controls::runClickHandler(focus);
    return true;
}
} // namespace

void setTitle(const std::string& title) { applicationTitle = title; }
const std::string& title() { return applicationTitle; }
void setMainWindow(HWND window) { applicationWindow = window; }
HWND mainWindow() { return applicationWindow; }

std::wstring exceptionBoxText(const std::exception& error)
{
    // A file error carries its path in UTF-16, which the 8-bit text would mangle.
    const auto* fileError = dynamic_cast<const platform::FileError*>(&error);
    std::wstring text = fileError != nullptr ? fileError->text() : platform::win32::toWide(error.what());
    if (text.empty() || text.back() != L'.') text += L'.';
    return text;
}

void showException(const std::exception& error)
{
    const std::wstring text = exceptionBoxText(error);
    const std::wstring caption = platform::win32::toWide(applicationTitle);
    MessageBoxW(applicationWindow, text.c_str(), caption.c_str(), MB_OK | MB_ICONERROR);
}

int runMessageLoop()
{
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (applicationWindow != nullptr && IsWindowVisible(applicationWindow)) {
            if (pressFocusedButton(message)) continue;
            if (IsDialogMessageW(applicationWindow, &message)) continue;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

} // namespace shell::application
