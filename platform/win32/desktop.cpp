#include "platform/win32/desktop.h"
#include "platform/win32/character_keys.h"
#include "platform/win32/integrity_level.h"
#include "platform/win32/scan_code.h"
#include "platform/win32/text.h"
#include "platform/win32/window_kind.h"
#include "text/window_title.h"
#include <optional>
#include <vector>

namespace platform::win32 {

namespace {

HWND toHwnd(WindowHandle window) { return reinterpret_cast<HWND>(window); }
WindowHandle toHandle(HWND window) { return reinterpret_cast<WindowHandle>(window); }
DWORD threadOf(WindowHandle window) { return GetWindowThreadProcessId(toHwnd(window), nullptr); }

std::string utf8(const std::wstring& text)
{
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, result.data(), length, nullptr, nullptr);
    return result;
}

std::wstring windowTitle(HWND window)
{
    // Reads the title Windows keeps, without a message to a thread that may hang.
    const int length = GetWindowTextLengthW(window);
    std::wstring title(static_cast<std::size_t>(length) + 1, L'\0');
    title.resize(static_cast<std::size_t>(GetWindowTextW(window, title.data(), length + 1)));
    return title;
}

std::wstring imagePath(DWORD processId)
{
    UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    if (!process) return {};
    std::wstring path(32768, L'\0');
    DWORD length = static_cast<DWORD>(path.size());
    if (!QueryFullProcessImageNameW(process.get(), 0, path.data(), &length)) return {};
    path.resize(length);
    return path;
}

// The foreground window's thread may show the focus in a window of another
// process (an embedded control, a child window of ours).
bool focusIsOurs(DWORD foregroundThread)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    if (!GetGUIThreadInfo(foregroundThread, &info) || info.hwndFocus == nullptr) return false;
    DWORD processId = 0;
    GetWindowThreadProcessId(info.hwndFocus, &processId);
    return processId == GetCurrentProcessId();
}

} // namespace

Win32Desktop::Win32Desktop() = default;

Win32Desktop::~Win32Desktop()
{
    if (attachedThread_ != 0) AttachThreadInput(GetCurrentThreadId(), attachedThread_, FALSE);
}

bool Win32Desktop::pressKey(std::uint8_t virtualKey)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    const ScanCode scan = scanCodeOf(virtualKey, foregroundLayout(), numLockOn());
    input.ki.wScan = scan.code;
    input.ki.dwFlags = scan.extended ? KEYEVENTF_EXTENDEDKEY : 0;
    // Windows 11 may report an event as sent that it then drops; the count
    // is what it does tell.
    return SendInput(1, &input, sizeof(input)) == 1;
}

bool Win32Desktop::typeCharacter(char32_t character)
{
    const std::vector<INPUT> inputs = characterInputs(character, foregroundLayout(), capsLockOn());
    if (inputs.empty()) return false;
    // One call, so that no key of a person's comes between them.
    const auto count = static_cast<UINT>(inputs.size());
    const UINT sent = SendInput(count, const_cast<INPUT*>(inputs.data()), sizeof(INPUT));
    if (sent == count) return true;
    // Some went down and were not released: their key-ups still go, so no
    // key stays held.
    std::vector<INPUT> releases;
    for (UINT i = sent; i < count; ++i) {
        if ((inputs[i].ki.dwFlags & KEYEVENTF_KEYUP) == 0) continue;
        for (UINT j = 0; j < sent; ++j)
            if (inputs[j].ki.wVk == inputs[i].ki.wVk && inputs[j].ki.wScan == inputs[i].ki.wScan)
                releases.push_back(inputs[i]);
    }
    if (!releases.empty()) SendInput(static_cast<UINT>(releases.size()), releases.data(), sizeof(INPUT));
    return false;
}

bool Win32Desktop::canTypeCharacter(char32_t character) { return typableCharacter(character); }

bool Win32Desktop::modifiersHeld()
{
    // VK_SHIFT, VK_CONTROL and VK_MENU stand for either key of the pair.
    for (const int key : {VK_SHIFT, VK_CONTROL, VK_MENU, VK_LWIN, VK_RWIN})
        if (GetAsyncKeyState(key) & 0x8000) return true;
    return false;
}

void Win32Desktop::pause(unsigned milliseconds) { timer_.pause(milliseconds); }

// One clock for both grains, so a deadline in either agrees with the other.
std::uint64_t Win32Desktop::nowMs() { return timer_.nowUs() / 1000; }

std::uint64_t Win32Desktop::nowUs() { return timer_.nowUs(); }

void Win32Desktop::pauseUntilUs(std::uint64_t deadlineUs) { timer_.pauseUntilUs(deadlineUs); }

WindowHandle Win32Desktop::findTopLevelWindow(const std::string& title)
{
    // Not FindWindow: it takes the first window of the title, and till
    // programs keep a hidden application window of the same title, often
    // ahead of the one a person sees. EnumWindows lists from the front.
    struct Search {
        const std::string& title;
        std::vector<HWND> windows;
        std::vector<text::WindowKind> kinds;
    } search{title, {}, {}};
    EnumWindows(
        [](HWND window, LPARAM context) -> BOOL {
            auto& search = *reinterpret_cast<Search*>(context);
            if (!text::titleMatches(utf8(windowTitle(window)), search.title)) return TRUE;
            search.windows.push_back(window);
            search.kinds.push_back(windowKindOf(window));
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    const std::optional<std::size_t> chosen = text::chooseWindow(search.kinds);
    return chosen ? toHandle(search.windows[*chosen]) : 0;
}

bool Win32Desktop::isVisible(WindowHandle window) { return IsWindowVisible(toHwnd(window)) != FALSE; }

WindowHandle Win32Desktop::lastActivePopup(WindowHandle window)
{
    return toHandle(GetLastActivePopup(toHwnd(window)));
}

bool Win32Desktop::isMaximized(WindowHandle window) { return IsZoomed(toHwnd(window)) != FALSE; }

void Win32Desktop::maximize(WindowHandle window)
{
    // SMTO_BLOCK: while waiting, messages sent to this thread must not run
    // inside the relay.
    DWORD_PTR result = 0;
    if (SendMessageTimeoutW(toHwnd(window), WM_SYSCOMMAND, SC_MAXIMIZE, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK,
                            MaximizeTimeoutMs, &result) != 0)
        return;
    // Busy or hung: whether the request that timed out still reaches it is
    // not promised (Wine drops it). A posted one does, once the target gets
    // to it, and before the keys that follow: posted messages come before
    // input. A second maximize of a maximized window changes nothing.
    PostMessageW(toHwnd(window), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
}

KeyboardTarget Win32Desktop::keyboardTarget()
{
    KeyboardTarget target;
    HWND window = GetForegroundWindow();
    if (window == nullptr) return target;
    DWORD processId = 0;
    const DWORD thread = GetWindowThreadProcessId(window, &processId);
    target.title = fromWide(windowTitle(window));
    target.program = utf8(imagePath(processId));
    if (target.program.empty()) target.program = "process " + std::to_string(processId);
    target.aboveOurRights = integrityComparedToOurs(processId).value_or(0) > 0;
    target.ownWindow = processId == GetCurrentProcessId() || focusIsOurs(thread);
    return target;
}

std::optional<KeyboardFocus> Win32Desktop::keyboardFocus()
{
    KeyboardFocus where;
    const HWND front = GetForegroundWindow();
    where.front = toHandle(front);
    // No window in front: the secure desktop (a UAC prompt, Ctrl+Alt+Del)
    // or the lock screen has the keyboard.
    if (front == nullptr) {
        where.heldElsewhere = true;
        return where;
    }
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    if (GetGUIThreadInfo(GetWindowThreadProcessId(front, nullptr), &info)) {
        where.focus = toHandle(info.hwndFocus);
        // An open menu takes the keys as its commands.
        where.heldElsewhere = (info.flags & (GUI_INMENUMODE | GUI_POPUPMENUMODE | GUI_SYSTEMMENUMODE)) != 0;
    }
    return where;
}

bool Win32Desktop::isMinimized(WindowHandle window) { return IsIconic(toHwnd(window)) != FALSE; }

void Win32Desktop::restore(WindowHandle window) { ShowWindowAsync(toHwnd(window), SW_RESTORE); }

WindowHandle Win32Desktop::foregroundWindow() { return toHandle(GetForegroundWindow()); }

bool Win32Desktop::belongsTo(WindowHandle window, WindowHandle target)
{
    for (HWND current = toHwnd(window); current != nullptr; current = GetWindow(current, GW_OWNER))
        if (current == toHwnd(target)) return true;
    return false;
}

bool Win32Desktop::setForegroundWindow(WindowHandle window)
{
    return SetForegroundWindow(toHwnd(window)) != FALSE;
}

void Win32Desktop::sendEmptyMouseInput()
{
    INPUT input{};
    input.type = INPUT_MOUSE;
    SendInput(1, &input, sizeof(input));
}

bool Win32Desktop::isHung(WindowHandle window) { return IsHungAppWindow(toHwnd(window)) != FALSE; }

bool Win32Desktop::attachInputTo(WindowHandle window)
{
    const DWORD thread = threadOf(window);
    if (thread == 0 || thread == GetCurrentThreadId() || attachedThread_ != 0) return false;
    if (!AttachThreadInput(GetCurrentThreadId(), thread, TRUE)) return false;
    attachedThread_ = thread;
    return true;
}

void Win32Desktop::detachInputFrom(WindowHandle)
{
    // The thread attached to, even if its window has gone meanwhile.
    if (attachedThread_ == 0) return;
    AttachThreadInput(GetCurrentThreadId(), attachedThread_, FALSE);
    attachedThread_ = 0;
}

void Win32Desktop::bringWindowToTop(WindowHandle window)
{
    // BringWindowToTop, but posted to the window's thread rather than
    // waiting on it.
    SetWindowPos(toHwnd(window), HWND_TOP, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_ASYNCWINDOWPOS);
}

bool Win32Desktop::readyForKeys(WindowHandle window)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    if (!GetGUIThreadInfo(threadOf(window), &info)) return false;
    constexpr DWORD InAnyMenu = GUI_INMENUMODE | GUI_POPUPMENUMODE | GUI_SYSTEMMENUMODE;
    return info.hwndFocus != nullptr && (info.flags & InAnyMenu) == 0;
}

} // namespace platform::win32
