#include "platform/win32/message_filter.h"

namespace platform::win32 {

namespace {

class SystemMessageFilter final : public MessageFilter {
public:
    void allowFromLowerRights(HWND window, UINT message) override
    {
        // Per window, not for the whole process: only these windows take it.
        CHANGEFILTERSTRUCT status{};
        status.cbSize = sizeof(status);
        ChangeWindowMessageFilterEx(window, message, MSGFLT_ALLOW, &status);
    }
};

} // namespace

MessageFilter& systemMessageFilter()
{
    static SystemMessageFilter filter;
    return filter;
}

} // namespace platform::win32
