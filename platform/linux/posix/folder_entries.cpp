#include "platform/linux/posix/folder_entries.h"
#include <algorithm>
#include <dirent.h>
#include <memory>

namespace platform::posix {

std::vector<std::string> folderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    const std::unique_ptr<DIR, int (*)(DIR*)> directory(opendir(folder.c_str()), closedir);
    if (!directory) return names;
    while (const dirent* entry = readdir(directory.get())) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace platform::posix
