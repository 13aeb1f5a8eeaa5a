#pragma once
// A stand-in for the taskbar's notification area: a "Shell_TrayWnd" window of
// the test's own that records what Shell_NotifyIcon sends it (Wine's shell32
// hands every call to that window as WM_COPYDATA), and can refuse icons,
// announce a re-created taskbar, or click an icon. Like Windows, it refuses
// to add an icon it already has.
#include <windows.h>
#include <shellapi.h>
#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace wintest {

struct TrayCall {
    DWORD command = 0; // NIM_ADD, NIM_MODIFY, NIM_DELETE
    HWND owner = nullptr;
    DWORD ownerProcess = 0;
    UINT id = 0;
    UINT flags = 0;
    UINT callbackMessage = 0;
    std::wstring tip;
    std::vector<unsigned char> icon; // the icon's bits; equal bits, same picture
    std::wstring infoTitle;          // a balloon's, with NIF_INFO
    std::wstring info;
    DWORD infoFlags = 0;
    bool accepted = false;
    ULONGLONG receivedAtMs = 0; // GetTickCount64 when the call came in
};

class FakeTray {
public:
    FakeTray();
    ~FakeTray();
    FakeTray(const FakeTray&) = delete;
    FakeTray& operator=(const FakeTray&) = delete;

    void refuseAdds(bool refuse) { refuseAdds_ = refuse; }
    std::vector<TrayCall> calls() const;
    // The last icon added or modified by owner, from accepted calls only.
    std::vector<TrayCall> callsOf(DWORD processId) const;
    bool waitFor(DWORD processId, DWORD command, std::size_t count, unsigned timeoutMs) const;

    // Tells every top-level window that the taskbar was re-created, while
    // the icons are still there (any program may do so).
    static void announceTaskbarCreated();
    // A taskbar that really starts anew: no icons, then the announcement.
    void restartTaskbar();
    // Posts a mouse message for an icon to its owner, as the shell does.
    void sendMouse(const TrayCall& icon, UINT mouseMessage) const;

private:
    void run();
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    mutable std::mutex mutex_;
    std::vector<TrayCall> calls_;
    std::set<std::pair<HWND, UINT>> icons_;
    std::atomic<bool> refuseAdds_{false};
    std::atomic<HWND> window_{nullptr};
    std::thread thread_;
};

} // namespace wintest
