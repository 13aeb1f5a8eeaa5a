#include "platform/linux/posix/file_access.h"
#include "platform/linux/posix/settings_location.h"
#include "platform/linux/posix/unique_fd.h"
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::posix {

namespace {

[[noreturn]] void throwCannotOpen(const Path& path, int error)
{
    throw FileError(cannotOpenFileMessage(path, std::strerror(error)));
}

[[noreturn]] void throwCannotCreate(const Path& path, int error)
{
    throw FileError(cannotCreateFileMessage(path, std::strerror(error)));
}

std::string directoryOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string homeFolder()
{
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
    if (const passwd* user = getpwuid(getuid()); user != nullptr && user->pw_dir != nullptr)
        return user->pw_dir;
    return "/";
}

// mkdir -p for the folders above path; the first failure is left in errno.
bool makeParentFolders(const std::string& path)
{
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

bool writeAll(int fd, const std::string& content)
{
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t written = write(fd, content.data() + done, content.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            if (written == 0) errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

// The file a chain of symbolic links ends at, so that a link to a central
// settings file stays a link and the central file gets the new content.
std::string finalTarget(std::string path)
{
    for (int hops = 0; hops < 40; ++hops) {
        std::string target(4096, '\0');
        const ssize_t length = readlink(path.c_str(), target.data(), target.size());
        if (length < 0) return path; // no link (or nothing yet): the save's own checks follow
        if (static_cast<std::size_t>(length) >= target.size()) {
            errno = ENAMETOOLONG;
            return {};
        }
        target.resize(static_cast<std::size_t>(length));
        path = target.front() == '/' ? target : directoryOf(path) + target;
    }
    errno = ELOOP;
    return {};
}

// The folder must hold the rename itself, not only the file's bytes, or a
// power cut right after a save can bring the old file back.
void syncFolderOf(const std::string& path, const PosixFileAccess::SyncToDisk& sync)
{
    const std::string folder = directoryOf(path);
    const UniqueFd handle(open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (handle) sync(handle.get());
}

// A fresh name beside the target, created here so no one else has it.
UniqueFd createTemporaryBeside(const std::string& target, std::string& temporaryPath)
{
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporaryPath = target + "." + std::to_string(getpid()) + "-" + std::to_string(++counter) + ".tmp";
        UniqueFd file(open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
        if (file || errno != EEXIST) return file;
    }
    errno = EEXIST;
    return UniqueFd();
}

} // namespace

PosixFileAccess::PosixFileAccess() : sync_([](int fd) { return fsync(fd); }) {}

std::string executablePath()
{
    std::string path(4096, '\0');
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) return {};
    path.resize(static_cast<std::size_t>(length));
    return path;
}

Path PosixFileAccess::pathBesideExecutable(const Path& fileName) const
{
    return directoryOf(executablePath()) + fileName;
}

Path PosixFileAccess::settingsFilePath(const Path& fileName) const
{
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const std::string home = homeFolder();
    SettingsPlaces places;
    places.besideExecutable = pathBesideExecutable(fileName);
    places.existsBesideExecutable = fileExists(places.besideExecutable);
    places.xdgConfigHome = xdg != nullptr ? xdg : "";
    places.home = home;
    return settingsFileLocation(places, fileName);
}

bool PosixFileAccess::fileExists(const Path& path) const
{
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

std::string PosixFileAccess::readWholeFile(const Path& path) const
{
    const UniqueFd file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file) throwCannotOpen(path, errno);
    std::string content;
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(file.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throwCannotOpen(path, errno);
        if (got == 0) return content;
        content.append(buffer, static_cast<std::size_t>(got));
    }
}

void PosixFileAccess::replaceWholeFile(const Path& requestedPath, const std::string& content)
{
    const std::string path = finalTarget(requestedPath);
    if (path.empty()) throwCannotCreate(requestedPath, errno);
    if (access(path.c_str(), F_OK) == 0 && access(path.c_str(), W_OK) != 0) throwCannotCreate(requestedPath, errno);
    if (!makeParentFolders(path)) throwCannotCreate(requestedPath, errno);
    struct stat old {};
    const bool replacesAFile = stat(path.c_str(), &old) == 0;
    std::string temporary;
    UniqueFd file = createTemporaryBeside(path, temporary);
    if (!file) throwCannotCreate(requestedPath, errno);
    // A shop's 0664 file shared by a group stays shared after the save.
    const bool keptMode = !replacesAFile || fchmod(file.get(), old.st_mode & 07777) == 0;
    if (!keptMode || !writeAll(file.get(), content) || sync_(file.get()) != 0) {
        const int error = errno;
        file.reset();
        unlink(temporary.c_str());
        throwCannotCreate(requestedPath, error);
    }
    file.reset();
    if (rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        unlink(temporary.c_str());
        throwCannotCreate(requestedPath, error);
    }
    syncFolderOf(path, sync_);
}

} // namespace platform::posix
