#include "tests/win/fake_tray.h"
#include <shellapi.h>
#include <cstring>

namespace wintest {

namespace {

// How Wine's shell32 packs a NOTIFYICONDATA for the tray window; the icon's
// mask and colour bits follow it.
struct PackedNotifyData {
    LONG hWnd;
    UINT uID;
    UINT uFlags;
    UINT uCallbackMessage;
    WCHAR szTip[128];
    DWORD dwState;
    DWORD dwStateMask;
    WCHAR szInfo[256];
    UINT uTimeout;
    WCHAR szInfoTitle[64];
    DWORD dwInfoFlags;
    GUID guidItem;
    UINT width;
    UINT height;
    UINT planes;
    UINT bpp;
};

FakeTray* activeTray = nullptr;

} // namespace

FakeTray::FakeTray()
{
    activeTray = this;
    thread_ = std::thread([this] { run(); });
    while (window_.load() == nullptr) Sleep(10);
}

FakeTray::~FakeTray()
{
    PostMessageW(window_.load(), WM_CLOSE, 0, 0);
    thread_.join();
    activeTray = nullptr;
}

void FakeTray::run()
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"Shell_TrayWnd";
    RegisterClassW(&windowClass);
    // Topmost and newest, so the shell finds this one before the real taskbar.
    HWND window = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, windowClass.lpszClassName, L"",
                                  WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, windowClass.hInstance, nullptr);
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    window_ = window;
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    UnregisterClassW(windowClass.lpszClassName, windowClass.hInstance);
}

LRESULT CALLBACK FakeTray::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CLOSE) {
        DestroyWindow(window);
        return 0;
    }
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    if (message != WM_COPYDATA || activeTray == nullptr)
        return DefWindowProcW(window, message, wParam, lParam);

    const auto* copy = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    if (copy->cbData < sizeof(PackedNotifyData)) return FALSE;
    PackedNotifyData data;
    std::memcpy(&data, copy->lpData, sizeof(data));
    TrayCall call;
    call.receivedAtMs = GetTickCount64();
    call.command = static_cast<DWORD>(copy->dwData);
    call.owner = reinterpret_cast<HWND>(static_cast<LONG_PTR>(data.hWnd));
    GetWindowThreadProcessId(call.owner, &call.ownerProcess);
    call.id = data.uID;
    call.flags = data.uFlags;
    call.callbackMessage = data.uCallbackMessage;
    call.tip.assign(data.szTip, wcsnlen(data.szTip, 128));
    const auto* extra = static_cast<const unsigned char*>(copy->lpData) + sizeof(PackedNotifyData);
    call.icon.assign(extra, extra + (copy->cbData - sizeof(PackedNotifyData)));
    if (call.flags & NIF_INFO) {
        call.infoTitle.assign(data.szInfoTitle, wcsnlen(data.szInfoTitle, 64));
        call.info.assign(data.szInfo, wcsnlen(data.szInfo, 256));
        call.infoFlags = data.dwInfoFlags;
    }
    std::lock_guard<std::mutex> lock(activeTray->mutex_);
    const std::pair<HWND, UINT> key{call.owner, call.id};
    const bool known = activeTray->icons_.count(key) != 0;
    switch (call.command) {
    case NIM_ADD: call.accepted = !known && !activeTray->refuseAdds_; break;
    case NIM_MODIFY: call.accepted = known; break;
    case NIM_DELETE: call.accepted = known; break;
    default: call.accepted = true; break;
    }
    if (call.accepted && call.command == NIM_ADD) activeTray->icons_.insert(key);
    if (call.accepted && call.command == NIM_DELETE) activeTray->icons_.erase(key);
    activeTray->calls_.push_back(call);
    return call.accepted ? TRUE : FALSE;
}

std::vector<TrayCall> FakeTray::calls() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
}

std::vector<TrayCall> FakeTray::callsOf(DWORD processId) const
{
    std::vector<TrayCall> result;
    for (const auto& call : calls())
        if (call.ownerProcess == processId) result.push_back(call);
    return result;
}

bool FakeTray::waitFor(DWORD processId, DWORD command, std::size_t count, unsigned timeoutMs) const
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        std::size_t seen = 0;
        for (const auto& call : callsOf(processId)) seen += call.command == command && call.accepted;
        if (seen >= count) return true;
        if (GetTickCount64() > deadline) return false;
        Sleep(20);
    }
}

void FakeTray::announceTaskbarCreated()
{
    PostMessageW(HWND_BROADCAST, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
}

void FakeTray::restartTaskbar()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        icons_.clear();
    }
    announceTaskbarCreated();
}

void FakeTray::sendMouse(const TrayCall& icon, UINT mouseMessage) const
{
    PostMessageW(icon.owner, icon.callbackMessage, icon.id, mouseMessage);
}

} // namespace wintest
