#include "platform/linux/posix/device_watch.h"
#include "platform/linux/posix/folder_entries.h"
#include "platform/linux/posix/port_list.h"
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace platform::posix {

namespace {

// Created, renamed into place, or given its group and mode by udev a moment
// after the kernel made it (an open before that fails); deleted, renamed away.
constexpr std::uint32_t FolderEvents =
    IN_CREATE | IN_MOVED_TO | IN_ATTRIB | IN_DELETE | IN_MOVED_FROM | IN_ONLYDIR;

std::pair<std::string, std::string> folderAndName(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return {std::string(), path};
    return {slash == 0 ? std::string("/") : path.substr(0, slash), path.substr(slash + 1)};
}

std::string joined(const std::string& folder, const std::string& name)
{
    return folder == "/" ? "/" + name : folder + "/" + name;
}

std::string resolved(const std::string& path)
{
    char buffer[PATH_MAX];
    return realpath(path.c_str(), buffer) != nullptr ? std::string(buffer) : std::string();
}

} // namespace

std::optional<DeviceEvent> deviceEventFor(PathChange change, const std::string& path, const WatchedPort& watched)
{
    using Kind = DeviceEvent::Kind;
    const std::string& port = watched.port;
    if (port.empty() || path.empty()) return std::nullopt;
    if (path == port) return DeviceEvent{change == PathChange::Created ? Kind::Arrived : Kind::Removed, port};
    if (!watched.resolvedNode.empty() && path == watched.resolvedNode)
        return DeviceEvent{change == PathChange::Created ? Kind::Arrived : Kind::Removed, port};
    if (change == PathChange::Removed) return std::nullopt;

    const auto [folder, name] = folderAndName(path);
    if (name.empty() || name.front() == '.') return std::nullopt;
    if (!watched.byIdFolder.empty() && folder == watched.byIdFolder) return DeviceEvent{Kind::Arrived, path};
    if (isSerialNodeName(name)) return DeviceEvent{Kind::Arrived, port};
    return std::nullopt;
}

DeviceWatch::DeviceWatch(std::string devRoot)
    : devRoot_(std::move(devRoot)), inotify_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
}

void DeviceWatch::removeWatches()
{
    for (const auto& [descriptor, folders] : watches_) inotify_rm_watch(inotify_.get(), descriptor);
    watches_.clear();
}

void DeviceWatch::watchFor(const std::string& portPath)
{
    if (!inotify_) return;
    removeWatches();
    // What is queued still speaks of the earlier port's folders.
    alignas(inotify_event) char buffer[4096];
    while (read(inotify_.get(), buffer, sizeof buffer) > 0) {
    }

    watched_.port = portPath;
    watched_.resolvedNode = resolved(portPath);
    watched_.byIdFolder = devRoot_ + "/serial/by-id";

    folders_.clear();
    const std::string portFolder = folderAndName(portPath).first;
    for (const std::string& folder : {portFolder, devRoot_, devRoot_ + "/serial", watched_.byIdFolder})
        if (!folder.empty() && std::find(folders_.begin(), folders_.end(), folder) == folders_.end())
            folders_.push_back(folder);
    addMissingWatches(nullptr);
}

void DeviceWatch::addMissingWatches(std::vector<DeviceEvent>* scanned)
{
    for (const std::string& folder : folders_) {
        const bool watchedAlready = std::any_of(watches_.begin(), watches_.end(), [&](const auto& watch) {
            return std::find(watch.second.begin(), watch.second.end(), folder) != watch.second.end();
        });
        if (watchedAlready) continue;
        const int descriptor = inotify_add_watch(inotify_.get(), folder.c_str(), FolderEvents);
        if (descriptor < 0) continue;
        watches_[descriptor].push_back(folder);
        // What was made in it before the watch was there (udev fills a new
        // by-id folder at once).
        if (scanned != nullptr)
            for (const std::string& name : folderEntries(folder))
                consider(PathChange::Created, joined(folder, name), *scanned);
    }
}

void DeviceWatch::consider(PathChange change, const std::string& path, std::vector<DeviceEvent>& events)
{
    const std::optional<DeviceEvent> event = deviceEventFor(change, path, watched_);
    if (!event) return;
    // A port back from a re-plug may sit on another node now.
    if (event->kind == DeviceEvent::Kind::Arrived && event->path == watched_.port)
        if (std::string node = resolved(watched_.port); !node.empty()) watched_.resolvedNode = std::move(node);
    if (!events.empty() && events.back() == *event) return;
    events.push_back(*event);
}

std::vector<DeviceEvent> DeviceWatch::readEvents()
{
    std::vector<DeviceEvent> events;
    if (!inotify_) return events;
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t got = read(inotify_.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        for (ssize_t offset = 0; offset < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);

            if ((event->mask & IN_Q_OVERFLOW) != 0) {
                // Events were lost: whatever came, retry, and watch again
                // whatever folder was made meanwhile.
                if (!watched_.port.empty()) consider(PathChange::Created, watched_.port, events);
                addMissingWatches(&events);
                continue;
            }
            const auto watch = watches_.find(event->wd);
            if (watch == watches_.end()) continue;
            if ((event->mask & IN_IGNORED) != 0) {
                watches_.erase(watch); // its folder is gone
                continue;
            }
            if (event->len == 0) continue;
            const std::string name = event->name;
            if ((event->mask & IN_ISDIR) != 0) {
                // devRoot/serial or its by-id, made again for a new device.
                if ((event->mask & (IN_CREATE | IN_MOVED_TO)) != 0) addMissingWatches(&events);
                continue;
            }
            const PathChange change =
                (event->mask & (IN_DELETE | IN_MOVED_FROM)) != 0 ? PathChange::Removed : PathChange::Created;
            const std::vector<std::string> folders = watch->second;
            for (const std::string& folder : folders) consider(change, joined(folder, name), events);
        }
    }
    return events;
}

} // namespace platform::posix
