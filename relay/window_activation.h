#pragma once
#include "platform/desktop.h"
#include <string>

namespace relay {

// Title with its leading and trailing bytes 0x00-0x20 removed.
std::string trimTitle(const std::string& title);

// Finds the window by its trimmed title (even when that is empty), brings it
// (or the dialog it shows) forward and, when asked and not maximized yet,
// maximizes it. A window that is not found, or is hidden, is no error.
void activateTargetWindow(const std::string& title, bool maximize, platform::Desktop& desktop);

} // namespace relay
