#include "platform/linux/posix/device_identity.h"
#include "platform/linux/posix/unique_fd.h"
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace platform::posix {

namespace {

std::string resolved(const std::string& path)
{
    char buffer[PATH_MAX];
    return realpath(path.c_str(), buffer) != nullptr ? std::string(buffer) : std::string();
}

std::string parentOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos || slash == 0 ? std::string() : path.substr(0, slash);
}

// A small sysfs attribute without its line end; empty when there is none.
std::string attribute(const std::string& path)
{
    const UniqueFd file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file) return {};
    char text[256] = {};
    const ssize_t got = read(file.get(), text, sizeof text - 1);
    if (got <= 0) return {};
    std::string value(text, static_cast<std::size_t>(got));
    while (!value.empty() && (value.back() == '\n' || value.back() == ' ')) value.pop_back();
    return value;
}

// The nearest USB device at or above devicePath (the one with idVendor),
// up to the root of sysfs.
std::string usbSerialAbove(std::string folder, const std::string& sysRoot)
{
    for (; !folder.empty() && folder.size() > sysRoot.size(); folder = parentOf(folder)) {
        const std::string vendor = attribute(folder + "/idVendor");
        if (vendor.empty()) continue;
        const std::string serial = attribute(folder + "/serial");
        if (serial.empty()) return {};
        return vendor + ":" + attribute(folder + "/idProduct") + ":" + serial;
    }
    return {};
}

} // namespace

DeviceIdentity deviceIdentityOf(const std::string& nodePath, const std::string& sysRoot)
{
    const std::string node = resolved(nodePath);
    const std::size_t slash = node.find_last_of('/');
    if (node.empty() || slash == std::string::npos) return {};
    const std::string root = resolved(sysRoot);
    DeviceIdentity identity;
    identity.devicePath = resolved(sysRoot + "/class/tty/" + node.substr(slash + 1) + "/device");
    if (identity.devicePath.empty() || root.empty()) return {};
    identity.usbSerial = usbSerialAbove(identity.devicePath, root);
    return identity;
}

bool isOtherDevice(const DeviceIdentity& before, const DeviceIdentity& now)
{
    if (!before.known() || !now.known()) return false;
    if (!before.usbSerial.empty() || !now.usbSerial.empty()) return before.usbSerial != now.usbSerial;
    return before.devicePath != now.devicePath;
}

} // namespace platform::posix
