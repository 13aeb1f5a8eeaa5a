#include "tests/win/tavrino_app.h"
#include "platform/win32/text.h"
#include "tests/win/expected_texts.h"
#include "tests/win/target_process.h"
#include <map>
#include <stdexcept>

namespace wintest {

using platform::win32::fromWide;
using platform::win32::toWide;

std::string windowText(HWND window)
{
    wchar_t buffer[1024] = {};
    const LRESULT length = SendMessageW(window, WM_GETTEXT, std::size(buffer), reinterpret_cast<LPARAM>(buffer));
    return fromWide(std::wstring(buffer, static_cast<std::size_t>(length)));
}

void setWindowText(HWND window, const std::string& text)
{
    SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(toWide(text).c_str()));
}

RECT rectInParent(HWND window)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    MapWindowPoints(HWND_DESKTOP, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

std::vector<ControlInfo> children(HWND parent)
{
    std::vector<ControlInfo> result;
    for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        ControlInfo info;
        info.handle = child;
        wchar_t className[64] = {};
        GetClassNameW(child, className, 64);
        info.className = className;
        info.text = windowText(child);
        info.rect = rectInParent(child);
        info.style = GetWindowLongPtrW(child, GWL_STYLE);
        result.push_back(info);
    }
    return result;
}

namespace {

struct WindowSearch {
    DWORD processId;
    const wchar_t* className;
    HWND found = nullptr;
};

BOOL CALLBACK matchWindow(HWND window, LPARAM lParam)
{
    auto* search = reinterpret_cast<WindowSearch*>(lParam);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    wchar_t className[64] = {};
    GetClassNameW(window, className, 64);
    if (owner == search->processId && lstrcmpW(className, search->className) == 0) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

std::wstring makeTempDirectory()
{
    const std::wstring directory = uniqueTempPath(L"tavrino") + L"\\";
    CreateDirectoryW(directory.c_str(), nullptr);
    return directory;
}

std::wstring makeSubdirectory(const std::wstring& parent, const std::wstring& name)
{
    if (name.empty()) return parent;
    const std::wstring directory = parent + name + L"\\";
    CreateDirectoryW(directory.c_str(), nullptr);
    return directory;
}

void removeDirectory(const std::wstring& directory)
{
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((directory + L"*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..") continue;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                removeDirectory(directory + name + L"\\");
            else
                DeleteFileW((directory + name).c_str());
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    RemoveDirectoryW(directory.c_str());
}

} // namespace

HWND findProcessWindow(DWORD processId, const wchar_t* className, unsigned timeoutMs)
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        WindowSearch search{processId, className};
        EnumWindows(matchWindow, reinterpret_cast<LPARAM>(&search));
        if (search.found != nullptr || GetTickCount64() > deadline) return search.found;
        Sleep(50);
    }
}

HWND focusOf(HWND window)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info);
    return info.hwndFocus;
}

bool waitForText(HWND window, const std::string& text, unsigned timeoutMs)
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    while (windowText(window) != text) {
        if (GetTickCount64() > deadline) return false;
        Sleep(20);
    }
    return true;
}

std::optional<DWORD> runToExit(const std::wstring& program, unsigned timeoutMs)
{
    const platform::win32::UniqueHandle process = startProcess(L"\"" + program + L"\"").handle;
    if (WaitForSingleObject(process.get(), timeoutMs) != WAIT_OBJECT_0) {
        TerminateProcess(process.get(), 99);
        return std::nullopt;
    }
    DWORD code = 0;
    GetExitCodeProcess(process.get(), &code);
    return code;
}

TavrinoApp::TavrinoApp(std::optional<std::string> settingsFile, const std::wstring& folderName)
    : root_(makeTempDirectory()), directory_(makeSubdirectory(root_, folderName)),
      settingsFile_(std::move(settingsFile))
{
    if (!CopyFileW((programDirectory() + L"Tavrino.exe").c_str(), (directory_ + L"Tavrino.exe").c_str(), FALSE))
        throw std::runtime_error("cannot copy Tavrino.exe");
    if (settingsFile_) {
        HANDLE file = CreateFileW(settingsPath().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        WriteFile(file, settingsFile_->data(), static_cast<DWORD>(settingsFile_->size()), &written, nullptr);
        CloseHandle(file);
    }
}

void TavrinoApp::start()
{
    // Started from elsewhere: the settings file must still be found beside the program.
    StartedProcess started = startProcess(L"\"" + executablePath() + L"\"", programDirectory().c_str());
    process_ = std::move(started.handle);
    processId_ = started.id;
}

TavrinoApp::~TavrinoApp()
{
    if (process_ && WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT) {
        TerminateProcess(process_.get(), 99);
        WaitForSingleObject(process_.get(), 5000);
    }
    removeDirectory(root_);
}

HWND TavrinoApp::mainWindow(unsigned timeoutMs) const
{
    return findProcessWindow(processId_, L"TfrmTavrino", timeoutMs);
}

std::optional<MessageBoxInfo> TavrinoApp::waitForBox(unsigned timeoutMs) const
{
    HWND box = findProcessWindow(processId_, L"#32770", timeoutMs);
    if (box == nullptr) return std::nullopt;
    MessageBoxInfo info;
    info.handle = box;
    info.caption = windowText(box);
    // The message text is the static control with id 0xFFFF.
    HWND message = GetDlgItem(box, 0xFFFF);
    info.text = windowText(message);
    wchar_t wide[1024] = {};
    const LRESULT length = SendMessageW(message, WM_GETTEXT, std::size(wide), reinterpret_cast<LPARAM>(wide));
    info.wideText.assign(wide, static_cast<std::size_t>(length));
    for (const auto& child : children(box))
        if (child.className == L"Static" && (child.style & SS_TYPEMASK) == SS_ICON) info.hasIcon = true;
    return info;
}

void TavrinoApp::pressOk(const MessageBoxInfo& box) const
{
    PostMessageW(box.handle, WM_COMMAND, IDOK, 0);
    const ULONGLONG deadline = GetTickCount64() + 5000;
    while (IsWindow(box.handle) && GetTickCount64() < deadline) Sleep(20);
}

bool TavrinoApp::startPastPortWarning()
{
    start();
    const auto box = waitForBox();
    if (!box) return false;
    pressOk(*box);
    return true;
}

bool TavrinoApp::noBoxFor(unsigned milliseconds) const
{
    // Counted from the program's window: on a loaded machine the process can
    // take longer than the whole watch just to get that far.
    mainWindow();
    return findProcessWindow(processId_, L"#32770", milliseconds) == nullptr;
}

bool TavrinoApp::waitUntilConnected(unsigned timeoutMs) const
{
    return waitFor([this] { return windowText(control("btnConnect")) == texts::Disconnect; }, timeoutMs);
}

bool TavrinoApp::startConnected()
{
    start();
    return noBoxFor(1500) && waitUntilConnected();
}

std::optional<DWORD> TavrinoApp::waitForExit(unsigned timeoutMs) const
{
    if (WaitForSingleObject(process_.get(), timeoutMs) != WAIT_OBJECT_0) return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(process_.get(), &code);
    return code;
}

HWND TavrinoApp::control(const std::string& name) const
{
    return controlOf(mainWindow(), name);
}

HWND controlOf(HWND form, const std::string& name)
{
    // Where each control sits: the container's place among the window's
    // children, then the control's place in the container.
    static const std::map<std::string, std::pair<int, int>> places{
        {"GroupBox1", {0, -1}},         {"cbActivateWindow", {0, 0}}, {"edtAppName", {0, 1}},
        {"cbMaximizedWindow", {0, 2}},  {"Panel1", {1, -1}},          {"btnHide", {1, 0}},
        {"btnSaveParams", {1, 1}},      {"GroupBox2", {2, -1}},       {"Label1", {2, 0}},
        {"Label2", {2, 1}},             {"Label3", {2, 2}},           {"cbComPort", {2, 3}},
        {"cbBaudRate", {2, 4}},         {"btnConnect", {2, 5}},       {"edtDelay", {2, 6}},
        {"udDelay", {2, 7}},            {"BitBtn1", {2, 8}},          {"lblScanString", {2, 9}},
    };
    const auto [container, index] = places.at(name);
    const auto top = children(form);
    if (top.size() <= static_cast<std::size_t>(container)) return nullptr; // not built yet
    HWND parent = top[static_cast<std::size_t>(container)].handle;
    if (index < 0) return parent;
    const auto inside = children(parent);
    return inside.size() > static_cast<std::size_t>(index) ? inside[static_cast<std::size_t>(index)].handle : nullptr;
}

} // namespace wintest
