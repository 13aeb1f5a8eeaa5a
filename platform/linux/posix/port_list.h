#pragma once
// The serial devices a user can choose from, for the port list of the
// settings window.
#include <functional>
#include <string>
#include <vector>

namespace platform::posix {

// ttyUSB<n>, ttyACM<n> or ttyS<n>: the name of a serial device node.
bool isSerialNodeName(const std::string& name);

// The tty at that path is a UART that exists (its type is not
// PORT_UNKNOWN): by /sys/class/tty/<name>/type, which anyone may read and
// which leaves the lines alone, else by TIOCGSERIAL on the device. A
// device that is busy or closed to this user counts as present.
bool isRealUart(const std::string& nodePath);

// The serial devices present now, as paths under devRoot: every entry of
// devRoot/serial/by-id first (by name; those names survive a re-plug), then
// ttyUSB*, ttyACM* and ttyS*, each group in the order of its numbers. A
// ttyS node exists for many more ports than there are; it is listed only
// when isUart says so.
std::vector<std::string> presentSerialPorts(
    const std::string& devRoot = "/dev",
    const std::function<bool(const std::string& nodePath)>& isUart = isRealUart);

// A name under devRoot/serial/by-id for the device at portPath (first by
// name), which stays the same when the device is plugged in again; empty
// when it has none, and when portPath is such a name already.
std::string stableNameOf(const std::string& portPath, const std::string& devRoot = "/dev");

// A name under some serial/by-id folder.
bool isStableName(const std::string& portPath);

// The list with the saved port in it: appended at the end when it is not
// present (unplugged just now) and not empty, so a save never drops it.
std::vector<std::string> portListWith(std::vector<std::string> present, const std::string& savedPort);

} // namespace platform::posix
