#include "shell/common/folder_rights.h"
#include <algorithm>
#include <array>

namespace shell {

namespace {

bool trusted(const std::string& sid)
{
    static const std::array<std::string, 3> accounts{
        "S-1-5-18",     // LocalSystem
        "S-1-5-32-544", // Administrators
        "S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464", // TrustedInstaller
    };
    return std::find(accounts.begin(), accounts.end(), sid) != accounts.end();
}

} // namespace

bool changeableByStandardUsers(const ObjectRights& rights)
{
    if (!trusted(rights.owner)) return true;
    if (!rights.entries) return true;
    return std::any_of(rights.entries->begin(), rights.entries->end(), [](const AccessEntry& entry) {
        return entry.allows && !entry.inheritOnly && (entry.mask & ChangingRights) != 0 && !trusted(entry.sid);
    });
}

} // namespace shell
