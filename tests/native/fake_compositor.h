#pragma once
// A Wayland compositor of the tests' own, for the desktops that cannot run
// here (KWin): it offers org_kde_kwin_fake_input on a socket of a private
// runtime folder, runs on a thread of its own, and writes down each request
// it receives. While it lives, WAYLAND_DISPLAY and XDG_RUNTIME_DIR name it.
#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct wl_display;

namespace tests {

class FakeCompositor {
public:
    // A compositor that never answers takes connections and reads nothing.
    enum class Answers { Yes, Never };
    explicit FakeCompositor(Answers answers = Answers::Yes);
    ~FakeCompositor();
    FakeCompositor(const FakeCompositor&) = delete;
    FakeCompositor& operator=(const FakeCompositor&) = delete;

    // "authenticate <application>", "key <code> <state>", in the order received.
    std::vector<std::string> requests() const;
    // Waits, within the bound, until at least count requests came.
    std::vector<std::string> waitForRequests(std::size_t count,
                                             std::chrono::milliseconds bound = std::chrono::seconds(5)) const;
    void record(std::string request);

private:
    std::string runtimeDir_;
    std::string savedRuntimeDir_;
    std::string savedDisplay_;
    wl_display* display_ = nullptr;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
};

} // namespace tests
