#include "tests/win/install_checks.h"
#include "tests/win/target_process.h"
#include "tests/win/tavrino_app.h"
#include <shlobj.h>
#include <shobjidl.h>
#include <cstdlib>

namespace wintest {

std::wstring fromLinuxPath(const std::string& path)
{
    std::wstring windows = L"Z:";
    for (const char c : path) windows += c == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(c));
    return windows;
}

std::wstring pathFromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    return value == nullptr || *value == '\0' ? std::wstring() : fromLinuxPath(value);
}

std::wstring knownFolder(REFKNOWNFOLDERID folder)
{
    PWSTR path = nullptr;
    std::wstring result;
    if (SUCCEEDED(SHGetKnownFolderPath(folder, 0, nullptr, &path))) result = path;
    CoTaskMemFree(path);
    return result;
}

namespace {

// A field of a .lnk read through the shell's ShellLink object.
template <typename Read> std::wstring fromShortcut(const std::wstring& link, Read read)
{
    const bool initialized = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    std::wstring value;
    IShellLinkW* shellLink = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(&shellLink)))) {
        IPersistFile* file = nullptr;
        if (SUCCEEDED(shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
            wchar_t text[MAX_PATH] = {};
            if (SUCCEEDED(file->Load(link.c_str(), STGM_READ)) && SUCCEEDED(read(*shellLink, text))) value = text;
            file->Release();
        }
        shellLink->Release();
    }
    if (initialized) CoUninitialize();
    return value;
}

} // namespace

std::wstring shortcutTarget(const std::wstring& link)
{
    return fromShortcut(link, [](IShellLinkW& shortcut, wchar_t* text) {
        return shortcut.GetPath(text, MAX_PATH, nullptr, 0);
    });
}

std::wstring shortcutArguments(const std::wstring& link)
{
    return fromShortcut(link, [](IShellLinkW& shortcut, wchar_t* text) { return shortcut.GetArguments(text, MAX_PATH); });
}

namespace {

std::optional<std::vector<BYTE>> registryValue(HKEY root, const std::wstring& key, const wchar_t* name, DWORD type)
{
    DWORD size = 0;
    if (RegGetValueW(root, key.c_str(), name, type, nullptr, nullptr, &size) != ERROR_SUCCESS)
        return std::nullopt;
    std::vector<BYTE> data(size);
    if (RegGetValueW(root, key.c_str(), name, type, nullptr, data.data(), &size) != ERROR_SUCCESS)
        return std::nullopt;
    data.resize(size);
    return data;
}

} // namespace

std::optional<std::wstring> registryText(const std::wstring& key, const wchar_t* name, HKEY root)
{
    const auto data = registryValue(root, key, name, RRF_RT_REG_SZ);
    if (!data) return std::nullopt;
    return std::wstring(reinterpret_cast<const wchar_t*>(data->data()));
}

std::optional<DWORD> registryNumber(const std::wstring& key, const wchar_t* name)
{
    const auto data = registryValue(HKEY_CURRENT_USER, key, name, RRF_RT_REG_DWORD);
    if (!data || data->size() != sizeof(DWORD)) return std::nullopt;
    return *reinterpret_cast<const DWORD*>(data->data());
}

bool registryKeyExists(const std::wstring& key, HKEY root)
{
    HKEY opened = nullptr;
    if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
    RegCloseKey(opened);
    return true;
}

std::optional<DWORD> runAndWait(std::wstring commandLine, unsigned timeoutMs)
{
    return exitCodeAfter(startProcess(std::move(commandLine)).handle.get(), timeoutMs);
}

HWND instanceWindow(const std::wstring& exePath, unsigned timeoutMs)
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        HWND window = FindWindowW(L"TavrinoInstance", exePath.c_str());
        if (window != nullptr || GetTickCount64() > deadline) return window;
        Sleep(100);
    }
}

DWORD processOf(HWND window)
{
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    return processId;
}

platform::win32::UniqueHandle openProcess(DWORD processId)
{
    return platform::win32::UniqueHandle(
        OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
}

std::optional<DWORD> exitCodeAfter(HANDLE process, unsigned timeoutMs)
{
    if (WaitForSingleObject(process, timeoutMs) != WAIT_OBJECT_0) return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    return code;
}

std::optional<DWORD> endTavrino(const std::wstring& exePath, unsigned timeoutMs)
{
    HWND window = instanceWindow(exePath, 0);
    if (window == nullptr) return std::nullopt;
    const auto process = openProcess(processOf(window));
    PostMessageW(window, WM_CLOSE, 0, 0);
    return exitCodeAfter(process.get(), timeoutMs);
}

platform::win32::UniqueHandle holdOpen(const std::wstring& path)
{
    return platform::win32::UniqueHandle(
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
}

namespace {

struct BoxSearch {
    DWORD processId;
    HWND mainWindow;
    HWND found = nullptr;
};

BOOL CALLBACK matchBox(HWND window, LPARAM parameter)
{
    auto* search = reinterpret_cast<BoxSearch*>(parameter);
    wchar_t name[16] = {};
    GetClassNameW(window, name, 16);
    if (window == search->mainWindow || processOf(window) != search->processId || lstrcmpW(name, L"#32770") != 0 ||
        !IsWindowVisible(window) || GetDlgItem(window, 0xFFFF) == nullptr)
        return TRUE;
    search->found = window;
    return FALSE;
}

} // namespace

namespace {

BOOL CALLBACK collectChild(HWND window, LPARAM found)
{
    reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
    return TRUE;
}

} // namespace

HWND shownControl(HWND wizard, const std::string& text, unsigned timeoutMs)
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        std::vector<HWND> all;
        EnumChildWindows(wizard, collectChild, reinterpret_cast<LPARAM>(&all));
        for (HWND window : all)
            if (IsWindowVisible(window) && windowText(window) == text) return window;
        if (GetTickCount64() > deadline) return nullptr;
        Sleep(100);
    }
}

bool nextFrom(HWND wizard, const std::string& controlText, unsigned timeoutMs)
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    HWND control = shownControl(wizard, controlText, timeoutMs);
    if (control == nullptr) return false;
    const auto gone = [control] { return !IsWindow(control) || !IsWindowVisible(control); };
    while (GetTickCount64() < deadline) {
        DWORD_PTR result = 0;
        // Sent, not posted: once it returns, the click has been handled.
        const bool handled = SendMessageTimeoutW(GetDlgItem(wizard, IDOK), BM_CLICK, 0, 0, SMTO_NORMAL, 2000,
                                                 &result) != 0;
        for (int i = 0; i < 20 || !handled; ++i) {
            if (gone()) return true;
            if (GetTickCount64() >= deadline) return false;
            Sleep(100);
        }
    }
    return gone();
}

HWND processBox(DWORD processId, HWND mainWindow, unsigned timeoutMs)
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        BoxSearch search{processId, mainWindow};
        EnumWindows(matchBox, reinterpret_cast<LPARAM>(&search));
        if (search.found != nullptr || GetTickCount64() > deadline) return search.found;
        Sleep(50);
    }
}

} // namespace wintest
