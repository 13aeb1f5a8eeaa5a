#include "platform/linux/posix/settings_location.h"

namespace platform::posix {

std::string settingsFileLocation(const SettingsPlaces& places, std::string_view fileName)
{
    if (places.existsBesideExecutable) return places.besideExecutable;
    // A relative XDG_CONFIG_HOME is invalid and is to be ignored.
    std::string config = !places.xdgConfigHome.empty() && places.xdgConfigHome.front() == '/'
                             ? std::string(places.xdgConfigHome)
                             : std::string(places.home) + "/.config";
    while (config.size() > 1 && config.back() == '/') config.pop_back();
    return config + "/tavrino/" + std::string(fileName);
}

} // namespace platform::posix
