#pragma once
// Where the settings file lives on Linux: beside the executable when a file
// is there already (a copy carried on a stick keeps its own settings),
// otherwise in the user's configuration folder.
#include <string>
#include <string_view>

namespace platform::posix {

struct SettingsPlaces {
    std::string besideExecutable; // the full path of the file beside the executable
    bool existsBesideExecutable = false;
    std::string_view xdgConfigHome; // empty when not set
    std::string_view home;
};

std::string settingsFileLocation(const SettingsPlaces& places, std::string_view fileName);

} // namespace platform::posix
