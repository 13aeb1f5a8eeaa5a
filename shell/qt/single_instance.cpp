#include "shell/qt/single_instance.h"
#include "platform/linux/monotonic_clock.h"
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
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

std::string runtimeFolder()
{
    if (const char* folder = std::getenv("XDG_RUNTIME_DIR"); folder != nullptr && *folder == '/') return folder;
    return "/tmp";
}

// An abstract socket: nothing on disk to remove after a crash.
sockaddr_un socketAddress(const std::string& name, socklen_t& length)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t size = std::min(name.size(), sizeof(address.sun_path) - 1);
    std::memcpy(address.sun_path + 1, name.data(), size);
    length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + size);
    return address;
}

} // namespace

SingleInstance::SingleInstance(const std::string& settingsPath)
{
    const std::string id = std::to_string(getuid()) + "-" + hexDigest(settingsPath);
    lockPath_ = runtimeFolder() + "/tavrino-" + id + ".lock";
    socketName_ = "tavrino-" + id;
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::claimOrHandOver() { return shell::claimOrHandOver(*this) == StartDecision::Run; }

RunningCopy::Claim SingleInstance::claim()
{
    // Not through a link another user may have put in a shared /tmp.
    if (!lock_) lock_.reset(open(lockPath_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    // Without a lock file (a read-only /tmp) there is nothing to share: run.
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
    UniqueFd peer(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!peer) return false;
    socklen_t length = 0;
    const sockaddr_un address = socketAddress(socketName_, length);
    if (connect(peer.get(), reinterpret_cast<const sockaddr*>(&address), length) != 0) return false;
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
    UniqueFd listener(socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!listener) return;
    socklen_t length = 0;
    const sockaddr_un address = socketAddress(socketName_, length);
    if (bind(listener.get(), reinterpret_cast<const sockaddr*>(&address), length) != 0 ||
        ::listen(listener.get(), 4) != 0)
        return;
    listener_ = std::move(listener);
    notifier_ = std::make_unique<QSocketNotifier>(listener_.get(), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { serve(); });
}

void SingleInstance::serve()
{
    for (;;) {
        UniqueFd client(accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (!client) return;
        // An abstract socket has no file permissions: only this user's own
        // copies may ask.
        ucred peer{};
        socklen_t size = sizeof peer;
        if (getsockopt(client.get(), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != getuid()) continue;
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
