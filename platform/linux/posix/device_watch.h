#pragma once
// Serial devices coming and going, for the reconnect rules: an inotify
// watch on the folders where the configured port's device appears. The
// shell reads it when fd() is readable (a QSocketNotifier).
#include "platform/linux/posix/unique_fd.h"
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform::posix {

struct DeviceEvent {
    enum class Kind { Arrived, Removed };
    Kind kind;
    std::string path;

    bool operator==(const DeviceEvent& other) const = default;
};

// What the rule is asked about: the port as configured, what it resolved
// to when the watch was set, and the folder of stable names.
struct WatchedPort {
    std::string port;         // "/dev/ttyUSB0", "/dev/serial/by-id/usb-...", a pty link
    std::string resolvedNode; // "/dev/ttyUSB0" for a by-id link; empty when it did not resolve
    std::string byIdFolder;   // "/dev/serial/by-id"
};

enum class PathChange { Created, Removed };

// The event a created or removed path means for the watched port S:
// created S -> Arrived S; created in the by-id folder -> Arrived there (a
// stable name of some other device); created serial node (ttyUSB*, ttyACM*,
// ttyS*, or the node S resolved to) -> Arrived S, a retry at once, since the
// by-id link follows a moment later; removed S or the node it resolved to
// -> Removed S. Anything else, and hidden names (udev's ".#" links before
// their rename), mean nothing.
std::optional<DeviceEvent> deviceEventFor(PathChange change, const std::string& path, const WatchedPort& watched);

class DeviceWatch {
public:
    // devRoot stands in for /dev in tests.
    explicit DeviceWatch(std::string devRoot = "/dev");
    DeviceWatch(const DeviceWatch&) = delete;
    DeviceWatch& operator=(const DeviceWatch&) = delete;

    // The inotify descriptor, -1 when the system gave none; readable when
    // readEvents has something.
    int fd() const { return inotify_.get(); }

    // (Re)sets the watches for the port now configured: its own folder,
    // devRoot, devRoot/serial and devRoot/serial/by-id, those that exist;
    // the last two are added when they are created later. Events queued for
    // the earlier port are dropped.
    void watchFor(const std::string& portPath);
    const WatchedPort& watched() const { return watched_; }

    // What happened since the last call that concerns the port; does not
    // block.
    std::vector<DeviceEvent> readEvents();

private:
    void removeWatches();
    void addMissingWatches(std::vector<DeviceEvent>* scanned);
    void consider(PathChange change, const std::string& path, std::vector<DeviceEvent>& events);

    std::string devRoot_;
    UniqueFd inotify_;
    WatchedPort watched_;
    std::vector<std::string> folders_;                   // to watch, when they exist
    std::map<int, std::vector<std::string>> watches_;    // descriptor -> folders it stands for
};

} // namespace platform::posix
