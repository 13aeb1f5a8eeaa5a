#include "shell/qt/single_instance.h"
#include "platform/linux/posix/monotonic_clock.h"
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace shell::qt {

namespace {

using platform::posix::UniqueFd;

std::string hexDigest(const std::string& text)
{
    // FNV-1a: a stable name, the same in every copy of the program.
    std::uint64_t hash = 14695981039346656037ull;
    for (const unsigned char byte : text) {
        hash ^= byte;
        hash *= 1099511628211ull;
    }
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
    return digits;
}

// A folder this user owns and no one else may write in.
bool isPrivateFolder(const std::string& folder)
{
    struct stat status {};
    return lstat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == getuid() &&
           (status.st_mode & 022) == 0;
}

// Where the lock and the socket file live: never a shared folder such as
// /tmp, where another user could hold them first and so keep this user's
// copy from ever running. $XDG_RUNTIME_DIR, or else the user's own cache.
std::string privateFolder()
{
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        runtime != nullptr && *runtime == '/' && isPrivateFolder(runtime))
        return runtime;
    std::string cache;
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg != nullptr && *xdg == '/')
        cache = xdg;
    else if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/')
        cache = std::string(home) + "/.cache";
    else
        return {};
    mkdir(cache.c_str(), 0700);
    const std::string folder = cache + "/tavrino";
    mkdir(folder.c_str(), 0700);
    return isPrivateFolder(folder) ? folder : std::string();
}

// The abstract name comes first: nothing on disk to remove after a crash.
sockaddr_un abstractAddress(const std::string& name, socklen_t& length)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t size = std::min(name.size(), sizeof(address.sun_path) - 1);
    std::memcpy(address.sun_path + 1, name.data(), size);
    length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + size);
    return address;
}

// A socket file, for when another user holds the abstract name.
bool fileAddress(const std::string& path, sockaddr_un& address, socklen_t& length)
{
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof(address.sun_path)) return false;
    std::memcpy(address.sun_path, path.data(), path.size());
    length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
    return true;
}

UniqueFd listeningOn(const sockaddr_un& address, socklen_t length)
{
    UniqueFd listener(socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!listener || bind(listener.get(), reinterpret_cast<const sockaddr*>(&address), length) != 0 ||
        ::listen(listener.get(), 4) != 0)
        return UniqueFd();
    return listener;
}

} // namespace

// An abstract name has no file permissions: any user may have bound it.
bool SingleInstance::isOwnUser(int socket) const
{
    ucred peer{};
    socklen_t size = sizeof peer;
    return getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peerUser_(peer) == getuid();
}

UniqueFd SingleInstance::connectedTo(const sockaddr_un& address, socklen_t length) const
{
    UniqueFd peer(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!peer || connect(peer.get(), reinterpret_cast<const sockaddr*>(&address), length) != 0 ||
        !isOwnUser(peer.get()))
        return UniqueFd();
    return peer;
}

SingleInstance::SingleInstance(const std::string& settingsPath, PeerUser peerUser)
    : peerUser_(std::move(peerUser))
{
    const std::string id = std::to_string(getuid()) + "-" + hexDigest(settingsPath);
    if (const std::string folder = privateFolder(); !folder.empty()) {
        lockPath_ = folder + "/tavrino-" + id + ".lock";
        socketPath_ = folder + "/tavrino-" + id + ".sock";
    }
    socketName_ = "tavrino-" + id;
}

SingleInstance::~SingleInstance()
{
    if (!boundFile_.empty()) unlink(boundFile_.c_str());
}

bool SingleInstance::claimOrHandOver()
{
    return shell::claimOrHandOver(*this, shell::StartedBy::User) == StartDecision::Run;
}

RunningCopy::Claim SingleInstance::claim()
{
    if (!lock_ && !lockPath_.empty()) {
        lock_.reset(open(lockPath_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
        struct stat status {};
        if (lock_ && (fstat(lock_.get(), &status) != 0 || status.st_uid != getuid())) lock_.reset();
    }
    // Without a lock file of this user's own there is nothing to share: run.
    if (!lock_) return Claim::Ours;
    if (flock(lock_.get(), LOCK_EX | LOCK_NB) == 0) return Claim::Ours;
    return errno == EWOULDBLOCK ? Claim::Held : Claim::Ours;
}

bool SingleInstance::waitForClaim(unsigned timeoutMs)
{
    const std::uint64_t deadline = nowMs() + timeoutMs;
    for (;;) {
        if (claim() == Claim::Ours) return true;
        if (nowMs() >= deadline) return false;
        pause(HandOverPollMs);
    }
}

bool SingleInstance::findWindow()
{
    socklen_t length = 0;
    const sockaddr_un abstract = abstractAddress(socketName_, length);
    UniqueFd peer = connectedTo(abstract, length);
    sockaddr_un file{};
    if (!peer && fileAddress(socketPath_, file, length)) peer = connectedTo(file, length);
    if (!peer) return false;
    peer_ = std::move(peer);
    return true;
}

bool SingleInstance::send(const char* request)
{
    if (!peer_ && !findWindow()) return false;
    const std::size_t size = std::strlen(request);
    const bool sent = ::send(peer_.get(), request, size, MSG_NOSIGNAL) == static_cast<ssize_t>(size);
    peer_.reset();
    return sent;
}

bool SingleInstance::askToShow() { return send("show\n"); }
void SingleInstance::askToEnd() { send("end\n"); }

std::uint64_t SingleInstance::nowMs() { return platform::posix::monotonicNowMs(); }
void SingleInstance::pause(unsigned milliseconds) { platform::posix::pauseMs(milliseconds); }

void SingleInstance::listen(std::function<void()> onShow, std::function<void()> onEnd)
{
    onShow_ = std::move(onShow);
    onEnd_ = std::move(onEnd);
    socklen_t length = 0;
    const sockaddr_un abstract = abstractAddress(socketName_, length);
    UniqueFd listener = listeningOn(abstract, length);
    sockaddr_un file{};
    if (!listener && errno == EADDRINUSE && fileAddress(socketPath_, file, length)) {
        // The lock is ours, so a socket file found there is from a copy that died.
        unlink(socketPath_.c_str());
        listener = listeningOn(file, length);
        if (listener) boundFile_ = socketPath_;
    }
    if (!listener) return;
    listener_ = std::move(listener);
    notifier_ = std::make_unique<QSocketNotifier>(listener_.get(), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { serve(); });
}

void SingleInstance::serve()
{
    for (;;) {
        UniqueFd client(accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (!client) return;
        // Only this user's own copies may ask.
        if (!isOwnUser(client.get())) continue;
        // A request is one short line, sent whole before the peer closes;
        // a peer that sends nothing is not waited for long.
        timeval bound{0, 200000};
        setsockopt(client.get(), SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
        char request[16] = {};
        const ssize_t got = recv(client.get(), request, sizeof request - 1, 0);
        client.reset();
        if (got <= 0) continue;
        if (std::strncmp(request, "show\n", 5) == 0 && onShow_) onShow_();
        else if (std::strncmp(request, "end\n", 4) == 0 && onEnd_) onEnd_();
    }
}

} // namespace shell::qt
