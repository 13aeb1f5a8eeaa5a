#pragma once
// What Windows tells of a top-level window for choosing among windows of
// one title.
#include "text/window_choice.h"
#include <windows.h>

namespace platform::win32 {

text::WindowKind windowKindOf(HWND window);

} // namespace platform::win32
