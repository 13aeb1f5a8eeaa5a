// Test fixture: a plain top-level window that logs what it receives.
// Usage: target_window.exe <title> <log file> [--hang-on-maximize | --hang | --modal | --hidden-twin | --edit]
// --hang stops answering messages as soon as the window is up. --modal shows
// a dialog "<title> dialog" over the window and disables the window, as a
// till program's modal dialog does. --hidden-twin first makes a window of the
// same title that is never shown, as many till programs have one. --edit
// fills the window with an edit control that has the focus and logs the
// key events and characters it receives as the window does. A posted
// WM_APP + 1 keeps the window busy for wParam milliseconds.
// Log lines: "<microseconds> <event> [0x<code> [0x<scan code>]]", event one of
// keydown, keyup, char, activate, deactivate, maximize, ready, dialog-keydown,
// busy (when a WM_APP + 1 starts). Key events carry the scan code from
// lParam, written 0xE0.. for an extended key.
#include <windows.h>
#include <cstdio>
#include <string>

namespace {

FILE* logFile = nullptr;
bool hangOnMaximize = false;
WNDPROC editProc = nullptr;
HWND editControl = nullptr;

long long microsecondsNow()
{
    LARGE_INTEGER counter, frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return counter.QuadPart * 1000000LL / frequency.QuadPart;
}

void logEvent(const char* event, long long code = -1)
{
    if (code >= 0)
        std::fprintf(logFile, "%lld %s 0x%02llX\n", microsecondsNow(), event, code);
    else
        std::fprintf(logFile, "%lld %s\n", microsecondsNow(), event);
    std::fflush(logFile);
}

void logKey(const char* event, WPARAM virtualKey, LPARAM lParam)
{
    const unsigned scanCode = (static_cast<unsigned>(lParam) >> 16) & 0xFF;
    const bool extended = (lParam & (1 << 24)) != 0;
    std::fprintf(logFile, "%lld %s 0x%02X 0x%s%02X\n", microsecondsNow(), event, static_cast<unsigned>(virtualKey),
                 extended ? "E0" : "", scanCode);
    std::fflush(logFile);
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: logKey("keydown", wParam, lParam); return 0;
    case WM_KEYUP:
    case WM_SYSKEYUP: logKey("keyup", wParam, lParam); return 0;
    case WM_CHAR: logEvent("char", static_cast<long long>(wParam)); return 0;
    case WM_SETFOCUS:
        // The edit control keeps the focus whenever the window has it.
        if (editControl != nullptr) {
            SetFocus(editControl);
            return 0;
        }
        break;
    case WM_ACTIVATE:
        logEvent(LOWORD(wParam) == WA_INACTIVE ? "deactivate" : "activate");
        break;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_MAXIMIZE) {
            logEvent("maximize");
            if (hangOnMaximize) Sleep(INFINITE); // a target that stops answering
        }
        break;
    case WM_APP + 1:
        logEvent("busy");
        Sleep(static_cast<DWORD>(wParam));
        return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK loggingEditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: logKey("keydown", wParam, lParam); break;
    case WM_KEYUP:
    case WM_SYSKEYUP: logKey("keyup", wParam, lParam); break;
    case WM_CHAR: logEvent("char", static_cast<long long>(wParam)); break;
    }
    return CallWindowProcW(editProc, window, message, wParam, lParam);
}

void addEditControl(HWND window)
{
    RECT area;
    GetClientRect(window, &area);
    editControl = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL,
                                0, 0, area.right, area.bottom, window, nullptr, GetModuleHandleW(nullptr), nullptr);
    editProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(editControl, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(loggingEditProc)));
    SetFocus(editControl);
}

LRESULT CALLBACK dialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) {
        logEvent("dialog-keydown", static_cast<long long>(wParam));
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

const wchar_t* registerClass(const wchar_t* name, WNDPROC procedure, int background)
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(background + 1));
    windowClass.lpszClassName = name;
    RegisterClassW(&windowClass);
    return name;
}

void showModalDialog(HWND owner, const std::wstring& ownerTitle)
{
    const wchar_t* dialogClass = registerClass(L"TavrinoTestDialog", dialogProc, COLOR_BTNFACE);
    HWND dialog = CreateWindowExW(WS_EX_DLGMODALFRAME, dialogClass, (ownerTitle + L" dialog").c_str(),
                                  WS_POPUP | WS_CAPTION | WS_SYSMENU, 200, 200, 250, 120, owner, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    EnableWindow(owner, FALSE);
    ShowWindow(dialog, SW_SHOWNORMAL);
    SetFocus(dialog);
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 3) {
        std::fputs("usage: target_window <title> <log file> [--hang-on-maximize | --hang | --modal | --hidden-twin | --edit]\n",
                   stderr);
        return 2;
    }
    logFile = _wfopen(argv[2], L"w");
    if (logFile == nullptr) return 3;
    const std::wstring option = argc > 3 ? argv[3] : L"";
    hangOnMaximize = option == L"--hang-on-maximize";

    const wchar_t* windowClass = registerClass(L"TavrinoTestTarget", windowProc, COLOR_WINDOW);
    HWND twin = nullptr;
    if (option == L"--hidden-twin")
        twin = CreateWindowExW(0, registerClass(L"TavrinoTestTwin", windowProc, COLOR_WINDOW), argv[1],
                        WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    HWND window = CreateWindowExW(0, windowClass, argv[1], WS_OVERLAPPEDWINDOW, 100, 100, 400, 300, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    if (window == nullptr) return 4;
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    // Ahead of the shown window in the window order, where a lookup by title
    // meets it first.
    if (twin != nullptr) SetWindowPos(twin, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (option == L"--modal") showModalDialog(window, argv[1]);
    if (option == L"--edit") addEditControl(window);
    logEvent("ready");
    if (option == L"--hang") Sleep(INFINITE);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    std::fclose(logFile);
    return 0;
}
