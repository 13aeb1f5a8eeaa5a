#pragma once
// The program a process runs, as the keyboard target names it.
#include <string>

namespace platform::posix {

// The executable's file name; the kernel's short name of the process when
// the executable cannot be read (another user's process); "process N"
// when neither can.
std::string programName(unsigned long processId);

} // namespace platform::posix
