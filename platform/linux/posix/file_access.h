#pragma once
// The settings file on a Linux file system: paths are the file system's own
// bytes, from /proc/self/exe to open(2) and rename(2).
#include "platform/files.h"
#include <functional>

namespace platform::posix {

// Full path of the running program; empty if unknown.
std::string executablePath();

class PosixFileAccess final : public platform::FileAccess {
public:
    // What makes an open file's or folder's content reach the disk
    // (fsync(2)); a test hands in its own to see what was flushed, and when.
    using SyncToDisk = std::function<int(int fd)>;

    PosixFileAccess();
    explicit PosixFileAccess(SyncToDisk sync) : sync_(std::move(sync)) {}

    Path pathBesideExecutable(const Path& fileName) const override;
    // Beside the executable when the file is there, else under
    // $XDG_CONFIG_HOME/tavrino (by default ~/.config/tavrino).
    Path settingsFilePath(const Path& fileName) const override;
    bool fileExists(const Path& path) const override;
    std::string readWholeFile(const Path& path) const override;
    // Makes the folder when it is missing, writes a temporary file beside
    // the target, flushes it and renames it over the target, so a failure
    // leaves the old file as it was; then flushes the folder. The new file
    // keeps the old one's mode, and a symbolic link is followed to the file
    // it names, which is the one replaced. A read-only target is refused.
    void replaceWholeFile(const Path& path, const std::string& content) override;

private:
    SyncToDisk sync_;
};

} // namespace platform::posix
