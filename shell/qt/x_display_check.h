#pragma once
// The X display looked at before Qt starts: Qt aborts on a display it
// cannot open, and without XTest not one key would be typed.
#include "platform/linux/x11/display_probe.h"
#include <QMessageBox>
#include <memory>
#include <string>

namespace shell::qt {

// The one line that a start without a usable display ends with (exit code 2).
std::string noDisplayLine(const std::string& reason);

// Says, in a box shown beside the running program for as long as it is
// kept, that the display has no XTest.
std::unique_ptr<QMessageBox> showMissingXTestBox();

} // namespace shell::qt
