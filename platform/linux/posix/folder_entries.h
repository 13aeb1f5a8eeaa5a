#pragma once
#include <string>
#include <vector>

namespace platform::posix {

// The names in a folder but "." and "..", sorted; none when it cannot be read.
std::vector<std::string> folderEntries(const std::string& folder);

} // namespace platform::posix
