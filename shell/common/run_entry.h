#pragma once
// The program a Run entry's command starts: its first word, in quotes when
// the path holds spaces, as Windows reads such a command line.
#include <string>

namespace shell {

std::wstring programOfCommand(const std::wstring& command);

} // namespace shell
