#include "platform/linux/wayland/connection.h"
#include <wayland-client.h>
#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <stdexcept>

namespace platform::wayland {

namespace {

void onGlobal(void* data, wl_registry*, std::uint32_t name, const char* interface, std::uint32_t version)
{
    static_cast<std::vector<Global>*>(data)->push_back({name, interface, version});
}

void onGlobalRemove(void* data, wl_registry*, std::uint32_t name)
{
    auto& globals = *static_cast<std::vector<Global>*>(data);
    std::erase_if(globals, [&](const Global& global) { return global.name == name; });
}

constexpr wl_registry_listener RegistryListener{onGlobal, onGlobalRemove};

void onSyncDone(void* data, wl_callback*, std::uint32_t) { *static_cast<bool*>(data) = true; }

constexpr wl_callback_listener SyncListener{onSyncDone};

} // namespace

Connection::Connection(const std::set<std::string>& hidden) : hidden_(hidden)
{
    display_ = wl_display_connect(nullptr);
    if (display_ == nullptr) throw std::runtime_error("no Wayland compositor to connect to");
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &RegistryListener, &globals_);
    if (!roundtrip()) {
        wl_registry_destroy(registry_);
        wl_display_disconnect(display_);
        throw std::runtime_error("the Wayland compositor did not list its globals");
    }
}

Connection::~Connection()
{
    wl_registry_destroy(registry_);
    wl_display_flush(display_);
    wl_display_disconnect(display_);
}

bool Connection::offers(const std::string& interface) const
{
    if (hidden_.contains(interface)) return false;
    return std::ranges::any_of(globals_, [&](const Global& global) { return global.interface == interface; });
}

void* Connection::bind(const wl_interface& interface, std::uint32_t version) const
{
    if (!offers(interface.name)) return nullptr;
    const auto global = std::ranges::find_if(
        globals_, [&](const Global& candidate) { return candidate.interface == interface.name; });
    return wl_registry_bind(registry_, global->name, &interface, std::min(version, global->version));
}

bool Connection::broken() const { return wl_display_get_error(display_) != 0; }

bool Connection::flush()
{
    // A full socket (EAGAIN) still holds what was queued: it goes with the next flush.
    return wl_display_flush(display_) >= 0 || errno == EAGAIN ? !broken() : false;
}

bool Connection::waitForEvents(std::chrono::steady_clock::time_point deadline)
{
    while (wl_display_prepare_read(display_) != 0) wl_display_dispatch_pending(display_);
    if (!flush()) {
        wl_display_cancel_read(display_);
        return false;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd descriptor{wl_display_get_fd(display_), POLLIN, 0};
    const int ready = poll(&descriptor, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
    if (ready <= 0) {
        wl_display_cancel_read(display_);
        // A signal is no answer: the caller's deadline still holds.
        return ready < 0 && errno == EINTR;
    }
    if (wl_display_read_events(display_) != 0) return false;
    return wl_display_dispatch_pending(display_) >= 0;
}

bool Connection::roundtrip(std::chrono::milliseconds bound)
{
    const auto deadline = std::chrono::steady_clock::now() + bound;
    bool done = false;
    wl_callback* callback = wl_display_sync(display_);
    wl_callback_add_listener(callback, &SyncListener, &done);
    while (!done && waitForEvents(deadline)) {
    }
    wl_callback_destroy(callback);
    return done && !broken();
}

void Connection::dispatchWaiting() { waitForEvents(std::chrono::steady_clock::now()); }

} // namespace platform::wayland
