#pragma once
// One connection to the Wayland compositor that WAYLAND_DISPLAY names, with
// the globals its registry offers. Every wait on the compositor is bounded:
// one that does not answer never holds the program up.
#include <chrono>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

struct wl_display;
struct wl_registry;
struct wl_interface;

namespace platform::wayland {

struct Global {
    std::uint32_t name = 0;
    std::string interface;
    std::uint32_t version = 0;
};

class Connection {
public:
    // How long the compositor is given to answer one round trip.
    static constexpr std::chrono::milliseconds AnswerBound{1000};

    // Throws std::runtime_error when there is no compositor to connect to,
    // or it does not list its globals within the bound. The interfaces in
    // hidden count as not offered.
    explicit Connection(const std::set<std::string>& hidden = {});
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    wl_display* display() const { return display_; }
    const std::vector<Global>& globals() const { return globals_; }
    bool offers(const std::string& interface) const;
    // Binds the first global of that interface at no more than the version
    // given; null when none is offered.
    void* bind(const wl_interface& interface, std::uint32_t version) const;

    // Sends what is queued and waits, within the bound, until the compositor
    // has answered all of it; the events that came are dispatched. False on
    // a timeout or a broken connection.
    bool roundtrip(std::chrono::milliseconds bound = AnswerBound);
    // Sends what is queued; false when the connection is broken.
    bool flush();
    // Dispatches the events that have come, without waiting.
    void dispatchWaiting();
    bool broken() const;

private:
    bool waitForEvents(std::chrono::steady_clock::time_point deadline);

    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    std::set<std::string> hidden_;
    std::vector<Global> globals_;
};

} // namespace platform::wayland
