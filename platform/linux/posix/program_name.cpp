#include "platform/linux/posix/program_name.h"
#include <filesystem>
#include <fstream>
#include <system_error>

namespace platform::posix {

std::string programName(unsigned long processId)
{
    const std::filesystem::path process = "/proc/" + std::to_string(processId);
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink(process / "exe", error);
    if (!error && executable.has_filename()) return executable.filename().string();
    std::ifstream shortName(process / "comm");
    if (std::string name; std::getline(shortName, name) && !name.empty()) return name;
    return "process " + std::to_string(processId);
}

} // namespace platform::posix
