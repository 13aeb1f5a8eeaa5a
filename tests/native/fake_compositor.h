#pragma once
// A Wayland compositor of the tests' own, for what cannot run or be seen
// here (KWin; a wlroots compositor that maximizes, or never activates): it
// offers org_kde_kwin_fake_input, wl_seat and the wlroots toplevel list on a
// socket of a private runtime folder, runs on a thread of its own, and
// writes down each request it receives. While it lives, WAYLAND_DISPLAY and
// XDG_RUNTIME_DIR name it.
#include <chrono>
#include <cstddef>
#include <deque>
#include <utility>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct wl_display;

namespace tests {

struct FakeToplevel {
    std::string title; // UTF-8
    bool minimized = false;
    bool activated = false;
    bool maximized = false;
};

class FakeCompositor {
public:
    // A compositor that never answers takes connections and reads nothing.
    enum class Answers { Yes, Never };
    // What it does when asked to activate a window: activates it (and
    // restores it), or only writes the request down.
    enum class Activation { Granted, Ignored };
    explicit FakeCompositor(Answers answers = Answers::Yes, std::vector<FakeToplevel> windows = {},
                            Activation activation = Activation::Granted);
    ~FakeCompositor();
    FakeCompositor(const FakeCompositor&) = delete;
    FakeCompositor& operator=(const FakeCompositor&) = delete;

    // "authenticate <application>", "key <code> <state>", "activate <title>",
    // "set_maximized <title>", "unset_minimized <title>", in the order received.
    std::vector<std::string> requests() const;
    // Waits, within the bound, until at least count requests came.
    std::vector<std::string> waitForRequests(std::size_t count,
                                             std::chrono::milliseconds bound = std::chrono::seconds(5)) const;
    void record(std::string request);
    // For the compositor's thread.
    std::vector<FakeToplevel>& windows() { return windows_; }
    bool grantsActivation() const { return activation_ == Activation::Granted; }
    // What a window's handle carries: this compositor and the window's
    // index, kept as long as the compositor lives.
    std::pair<FakeCompositor*, std::size_t>* handleData(std::size_t window)
    {
        return &handleData_.emplace_back(this, window);
    }

private:
    std::string runtimeDir_;
    std::string savedRuntimeDir_;
    std::string savedDisplay_;
    wl_display* display_ = nullptr;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    std::vector<FakeToplevel> windows_;
    Activation activation_;
    std::deque<std::pair<FakeCompositor*, std::size_t>> handleData_;
};

} // namespace tests
