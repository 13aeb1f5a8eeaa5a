#pragma once
// Which of ClearCommError's flags say that the bytes read meanwhile came in
// damaged: noise from a scanner at the wrong speed, a lost byte, a break.
#include <windows.h>

namespace platform::win32 {

bool lineErrorsIn(DWORD errors);

} // namespace platform::win32
