#pragma once
#include <string>

namespace platform::win32 {

// Full path of the running program, as Windows started it; empty if unknown.
std::wstring executablePath();

} // namespace platform::win32
