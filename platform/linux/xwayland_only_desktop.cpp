#include "platform/linux/xwayland_only_desktop.h"
#include "platform/linux/x11/connection.h"
#include "platform/linux/x11/key_input.h"
#include "platform/linux/x11/windows.h"

namespace platform::session {

// "Сканированный текст не передан: окно с фокусом — окно Wayland, а этот рабочий
// стол не принимает в такие окна клавиши Tavrino. Выберите при входе сеанс X11 или
// запустите кассовую программу как программу X11 (QT_QPA_PLATFORM=xcb, GDK_BACKEND=x11)."
const char* const WaylandWindowOutOfReach =
    "\xD1\xEA\xE0\xED\xE8\xF0\xEE\xE2\xE0\xED\xED\xFB\xE9 \xF2\xE5\xEA\xF1\xF2 \xED\xE5 \xEF\xE5\xF0\xE5\xE4\xE0"
    "\xED: \xEE\xEA\xED\xEE \xF1 \xF4\xEE\xEA\xF3\xF1\xEE\xEC \x97 \xEE\xEA\xED\xEE Wayland, \xE0 \xFD\xF2\xEE"
    "\xF2 \xF0\xE0\xE1\xEE\xF7\xE8\xE9 \xF1\xF2\xEE\xEB \xED\xE5 \xEF\xF0\xE8\xED\xE8\xEC\xE0\xE5\xF2 \xE2 \xF2"
    "\xE0\xEA\xE8\xE5 \xEE\xEA\xED\xE0 \xEA\xEB\xE0\xE2\xE8\xF8\xE8 Tavrino. \xC2\xFB\xE1\xE5\xF0\xE8\xF2\xE5 "
    "\xEF\xF0\xE8 \xE2\xF5\xEE\xE4\xE5 \xF1\xE5\xE0\xED\xF1 X11 \xE8\xEB\xE8 \xE7\xE0\xEF\xF3\xF1\xF2\xE8\xF2"
    "\xE5 \xEA\xE0\xF1\xF1\xEE\xE2\xF3\xFE \xEF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xF3 \xEA\xE0\xEA \xEF\xF0\xEE\xE3"
    "\xF0\xE0\xEC\xEC\xF3 X11 (QT_QPA_PLATFORM=xcb, GDK_BACKEND=x11).";

XWaylandOnlyDesktop::XWaylandOnlyDesktop() : XWaylandOnlyDesktop(std::make_shared<x11::Connection>()) {}

XWaylandOnlyDesktop::XWaylandOnlyDesktop(std::shared_ptr<x11::Connection> connection)
    : ComposedDesktop(std::make_unique<x11::XKeyInput>(connection), std::make_unique<x11::XWindows>(connection),
                      connection)
{
}

KeyboardTarget XWaylandOnlyDesktop::keyboardTarget()
{
    KeyboardTarget target = ComposedDesktop::keyboardTarget();
    // No X window in front: the focus is in a Wayland window, or nowhere.
    if (foregroundWindow() == 0) target.outOfReach = WaylandWindowOutOfReach;
    return target;
}

} // namespace platform::session
