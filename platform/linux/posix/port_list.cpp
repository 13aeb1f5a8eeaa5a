#include "platform/linux/posix/port_list.h"
#include "platform/linux/posix/folder_entries.h"
#include "platform/linux/posix/unique_fd.h"
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <climits>
#include <fcntl.h>
#include <linux/serial.h>
#include <optional>
#include <sys/ioctl.h>
#include <unistd.h>

namespace platform::posix {

namespace {

constexpr const char* NodeGroups[] = {"ttyUSB", "ttyACM", "ttyS"};

// The number after the prefix when the rest of the name is all digits.
std::optional<unsigned long> nodeNumber(const std::string& name, const std::string& prefix)
{
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    unsigned long number = 0;
    for (std::size_t i = prefix.size(); i < name.size(); ++i) {
        const char c = name[i];
        if (c < '0' || c > '9') return std::nullopt;
        if (number > 100000000UL) return std::nullopt; // no device has such a number
        number = number * 10 + static_cast<unsigned long>(c - '0');
    }
    return number;
}


std::string baseName(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::optional<bool> uartBySysfs(const std::string& name)
{
    const UniqueFd file(open(("/sys/class/tty/" + name + "/type").c_str(), O_RDONLY | O_CLOEXEC));
    if (!file) return std::nullopt;
    char text[32] = {};
    const ssize_t got = read(file.get(), text, sizeof text - 1);
    if (got <= 0) return std::nullopt;
    char* end = nullptr;
    const long type = std::strtol(text, &end, 10);
    if (end == text) return std::nullopt;
    return type != PORT_UNKNOWN;
}

} // namespace

bool isSerialNodeName(const std::string& name)
{
    return std::any_of(std::begin(NodeGroups), std::end(NodeGroups),
                       [&](const char* prefix) { return nodeNumber(name, prefix).has_value(); });
}

bool isRealUart(const std::string& nodePath)
{
    if (const std::optional<bool> bySysfs = uartBySysfs(baseName(nodePath))) return *bySysfs;
    const UniqueFd device(open(nodePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!device) return errno == EBUSY || errno == EACCES || errno == EPERM;
    serial_struct info{};
    if (ioctl(device.get(), TIOCGSERIAL, &info) != 0) return false;
    return info.type != PORT_UNKNOWN;
}

std::vector<std::string> presentSerialPorts(const std::string& devRoot,
                                            const std::function<bool(const std::string& nodePath)>& isUart)
{
    std::vector<std::string> ports;

    const std::string byIdFolder = devRoot + "/serial/by-id";
    std::vector<std::string> byId = folderEntries(byIdFolder);
    for (const std::string& name : byId) ports.push_back(byIdFolder + "/" + name);

    const std::vector<std::string> nodes = folderEntries(devRoot);
    for (const std::string prefix : NodeGroups) {
        std::vector<std::pair<unsigned long, std::string>> group;
        for (const std::string& name : nodes)
            if (const std::optional<unsigned long> number = nodeNumber(name, prefix)) group.emplace_back(*number, name);
        std::sort(group.begin(), group.end());
        for (const auto& [number, name] : group) {
            const std::string path = devRoot + "/" + name;
            if (prefix == "ttyS" && !(isUart && isUart(path))) continue;
            ports.push_back(path);
        }
    }
    return ports;
}

std::string stableNameOf(const std::string& portPath, const std::string& devRoot)
{
    if (isStableName(portPath)) return {};
    char buffer[PATH_MAX];
    if (realpath(portPath.c_str(), buffer) == nullptr) return {};
    const std::string node = buffer;
    const std::string byIdFolder = devRoot + "/serial/by-id";
    for (const std::string& name : folderEntries(byIdFolder)) {
        const std::string path = byIdFolder + "/" + name;
        if (realpath(path.c_str(), buffer) != nullptr && node == buffer) return path;
    }
    return {};
}

bool isStableName(const std::string& portPath) { return portPath.find("/serial/by-id/") != std::string::npos; }

std::vector<std::string> portListWith(std::vector<std::string> present, const std::string& savedPort)
{
    if (!savedPort.empty() && std::find(present.begin(), present.end(), savedPort) == present.end())
        present.push_back(savedPort);
    return present;
}

} // namespace platform::posix
