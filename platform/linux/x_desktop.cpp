#include "platform/linux/x_desktop.h"
#include "platform/linux/x11/connection.h"
#include "platform/linux/x11/key_input.h"
#include "platform/linux/x11/windows.h"

namespace platform::session {

XDesktop::XDesktop() : XDesktop(std::make_shared<x11::Connection>()) {}

XDesktop::XDesktop(std::shared_ptr<x11::Connection> connection)
    : ComposedDesktop(std::make_unique<x11::XKeyInput>(connection), std::make_unique<x11::XWindows>(connection),
                      connection)
{
}

} // namespace platform::session
