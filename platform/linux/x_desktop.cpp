#include "platform/linux/x_desktop.h"
#include "platform/linux/x11/connection.h"
#include "platform/linux/x11/key_input.h"
#include "platform/linux/x11/windows.h"

namespace platform::x11 {

XDesktop::XDesktop() : XDesktop(std::make_shared<Connection>()) {}

XDesktop::XDesktop(std::shared_ptr<Connection> connection)
    : ComposedDesktop(std::make_unique<XKeyInput>(connection), std::make_unique<XWindows>(connection), connection)
{
}

} // namespace platform::x11
