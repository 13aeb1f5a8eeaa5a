#include "platform/linux/posix/settings_location.h"
#include <gtest/gtest.h>

namespace {

struct LocationCase {
    const char* name;
    bool existsBeside;
    const char* xdgConfigHome;
    const char* home;
    const char* expected;
};

class SettingsLocation : public ::testing::TestWithParam<LocationCase> {};

TEST_P(SettingsLocation, PicksTheFolder)
{
    const LocationCase& row = GetParam();
    platform::posix::SettingsPlaces places;
    places.besideExecutable = "/opt/tavrino/Tavrino.prm";
    places.existsBesideExecutable = row.existsBeside;
    places.xdgConfigHome = row.xdgConfigHome;
    places.home = row.home;
    EXPECT_EQ(platform::posix::settingsFileLocation(places, "Tavrino.prm"), row.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SettingsLocation,
    ::testing::Values(
        LocationCase{"PortableCopyKeepsItsOwnFile", true, "/home/k/.cfg", "/home/k", "/opt/tavrino/Tavrino.prm"},
        LocationCase{"ConfigHomeWhenSet", false, "/home/k/.cfg", "/home/k", "/home/k/.cfg/tavrino/Tavrino.prm"},
        LocationCase{"TrailingSlashOfConfigHome", false, "/home/k/.cfg/", "/home/k", "/home/k/.cfg/tavrino/Tavrino.prm"},
        LocationCase{"DotConfigByDefault", false, "", "/home/k", "/home/k/.config/tavrino/Tavrino.prm"},
        LocationCase{"RelativeConfigHomeIsIgnored", false, "cfg", "/home/k", "/home/k/.config/tavrino/Tavrino.prm"},
        LocationCase{"HomeOfNonAsciiBytes", false, "", "/home/\xD0\xB0\xD0\xBD\xD1\x8F",
                     "/home/\xD0\xB0\xD0\xBD\xD1\x8F/.config/tavrino/Tavrino.prm"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
