#pragma once
// One running copy per settings file: a lock file held for the whole run
// says a copy runs, and a local socket, both named from the settings path,
// is how a later copy asks it to show its window. Both belong to this user
// alone: the lock lives in a folder only this user may write in, and a
// socket bound by another user is never spoken to.
#include "platform/linux/posix/unique_fd.h"
#include "shell/common/instance_handover.h"
#include <QSocketNotifier>
#include <sys/socket.h>
#include <sys/un.h>
#include <functional>
#include <memory>
#include <string>

namespace shell::qt {

class SingleInstance final : private RunningCopy {
public:
    // The user a local socket's far end runs as, from what the system says
    // of it; a test maps a process of its own to another user with it, so
    // that it needs no second account to play one.
    using PeerUser = std::function<uid_t(const ucred& peer)>;

    explicit SingleInstance(const std::string& settingsPath,
                            PeerUser peerUser = [](const ucred& peer) { return peer.uid; });
    ~SingleInstance() override;

    // False when another copy runs and was asked to show its window (or
    // could not be reached in time): this process is to exit then.
    bool claimOrHandOver();

    // Serves later copies from now on: onShow for "show the window",
    // onEnd for "end as the menu's exit does".
    void listen(std::function<void()> onShow, std::function<void()> onEnd);

    const std::string& socketName() const { return socketName_; }
    const std::string& lockPath() const { return lockPath_; }

private:
    Claim claim() override;
    bool waitForClaim(unsigned timeoutMs) override;
    bool findWindow() override;
    bool hasLowerRights() override { return false; } // no such rule between X programs
    bool askToShow() override;
    void askToEnd() override;
    bool endForGood() override { return false; } // never taken over: see hasLowerRights
    bool takeBackRequest() override { return true; }
    std::uint64_t nowMs() override;
    void pause(unsigned milliseconds) override;

    bool isOwnUser(int socket) const;
    platform::posix::UniqueFd connectedTo(const sockaddr_un& address, socklen_t length) const;
    bool send(const char* request);
    void serve();

    PeerUser peerUser_;
    std::string lockPath_;   // empty when this user has no private folder
    std::string socketName_; // abstract
    std::string socketPath_; // the socket file used when another user holds that name
    std::string boundFile_;  // ours to remove
    platform::posix::UniqueFd lock_;
    platform::posix::UniqueFd peer_;     // a running copy, once found
    platform::posix::UniqueFd listener_; // ours, while we run
    std::unique_ptr<QSocketNotifier> notifier_;
    std::function<void()> onShow_, onEnd_;
};

} // namespace shell::qt
