#pragma once
// A request to end a running Tavrino that its sender can take back. A close
// request that stays queued in a busy copy (typing a long scan, opening a
// slow port) would end it once the sender had given up, and nothing would
// start it again. This one stands only while the sender holds it: the
// sender makes a semaphore with one count, the copy takes that count when it
// handles the request and ends; the sender takes it back by taking the count
// itself. Whoever takes it first decides.
#include "platform/win32/handles.h"
#include <windows.h>

namespace shell {

inline constexpr UINT EndRequestMessage = WM_APP + 2;

class EndRequest {
public:
    EndRequest();
    EndRequest(const EndRequest&) = delete;
    EndRequest& operator=(const EndRequest&) = delete;

    // Posts it to the copy's instance window; false when it did not go.
    bool post(HWND window) const;
    // True when it is taken back and can no longer end the copy; false when
    // the copy has taken it already, and is ending.
    bool takeBack();

private:
    DWORD cookie_;
    platform::win32::UniqueHandle semaphore_;
};

// The copy's side, for a message of EndRequestMessage: true when the request
// stands and is now taken (the copy ends), false when it was taken back or
// its sender has gone.
bool takeEndRequest(WPARAM wParam, LPARAM lParam);

} // namespace shell
