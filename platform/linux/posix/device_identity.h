#pragma once
// Which physical device a tty node stands for, as sysfs shows it. Linux
// numbers ttyUSB* and ttyACM* in plug order, so after a re-plug or a reboot
// /dev/ttyUSB0 can be the fiscal printer's or the scale's adapter.
#include <string>

namespace platform::posix {

struct DeviceIdentity {
    // "vendor:product:serial" of the USB device that has a serial number
    // ("0403:6001:A50285BI"); empty when it has none.
    std::string usbSerial;
    // The device's own folder under /sys/devices, which names the socket it
    // is plugged into; empty when sysfs does not know the node (a pty).
    std::string devicePath;

    bool known() const { return !devicePath.empty(); }
    bool operator==(const DeviceIdentity& other) const = default;
};

// By sysRoot/class/tty/<node>/device, the node being the one nodePath
// resolves to (a /dev/serial/by-id link resolves to its ttyUSB node).
DeviceIdentity deviceIdentityOf(const std::string& nodePath, const std::string& sysRoot = "/sys");

// True when both are known and are not the same device: by the serial
// number when either has one (the same scanner in another socket is still
// itself), otherwise by the socket.
bool isOtherDevice(const DeviceIdentity& before, const DeviceIdentity& now);

} // namespace platform::posix
