#pragma once
// Windows drops registered and WM_APP messages that a process of lower rights
// sends (User Interface Privilege Isolation): an elevated copy would never
// hear the taskbar come back, nor a later copy that asks it to show itself,
// unless its windows let exactly those messages through.
#include <windows.h>

namespace platform::win32 {

class MessageFilter {
public:
    virtual ~MessageFilter() = default;
    // Lets message reach window from processes of lower rights.
    virtual void allowFromLowerRights(HWND window, UINT message) = 0;
};

// The system's own filter (ChangeWindowMessageFilterEx).
MessageFilter& systemMessageFilter();

} // namespace platform::win32
