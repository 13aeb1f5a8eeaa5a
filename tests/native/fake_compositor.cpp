#include "tests/native/fake_compositor.h"
#include "fake-input-server-protocol.h"
#include <wayland-server.h>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace tests {

namespace {

FakeCompositor& compositorOf(wl_resource* resource)
{
    return *static_cast<FakeCompositor*>(wl_resource_get_user_data(resource));
}

void authenticate(wl_client*, wl_resource* resource, const char* application, const char*)
{
    compositorOf(resource).record(std::string("authenticate ") + application);
}
void pointerMotion(wl_client*, wl_resource*, wl_fixed_t, wl_fixed_t) {}
void button(wl_client*, wl_resource* resource, std::uint32_t, std::uint32_t)
{
    compositorOf(resource).record("button");
}
void axis(wl_client*, wl_resource*, std::uint32_t, wl_fixed_t) {}
void touchDown(wl_client*, wl_resource*, std::uint32_t, wl_fixed_t, wl_fixed_t) {}
void touchMotion(wl_client*, wl_resource*, std::uint32_t, wl_fixed_t, wl_fixed_t) {}
void touchUp(wl_client*, wl_resource*, std::uint32_t) {}
void touchCancel(wl_client*, wl_resource*) {}
void touchFrame(wl_client*, wl_resource*) {}
void pointerMotionAbsolute(wl_client*, wl_resource*, wl_fixed_t, wl_fixed_t) {}
void keyboardKey(wl_client*, wl_resource* resource, std::uint32_t code, std::uint32_t state)
{
    compositorOf(resource).record("key " + std::to_string(code) + " " + std::to_string(state));
}

// The request handlers, in the order of the protocol.
const struct org_kde_kwin_fake_input_interface FakeInput{authenticate, pointerMotion, button, axis,
                                                  touchDown, touchMotion, touchUp, touchCancel,
                                                  touchFrame, pointerMotionAbsolute, keyboardKey};

void bindFakeInput(wl_client* client, void* data, std::uint32_t version, std::uint32_t id)
{
    wl_resource* resource = wl_resource_create(client, &org_kde_kwin_fake_input_interface, static_cast<int>(version), id);
    wl_resource_set_implementation(resource, &FakeInput, data, nullptr);
}

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

void restore(const char* name, const std::string& value)
{
    if (value.empty()) unsetenv(name);
    else setenv(name, value.c_str(), 1);
}

} // namespace

FakeCompositor::FakeCompositor(Answers answers)
    : savedRuntimeDir_(environment("XDG_RUNTIME_DIR")), savedDisplay_(environment("WAYLAND_DISPLAY"))
{
    char folder[] = "/tmp/tavrino-fake-compositor.XXXXXX";
    if (mkdtemp(folder) == nullptr) throw std::runtime_error("no runtime folder");
    runtimeDir_ = folder;
    setenv("XDG_RUNTIME_DIR", runtimeDir_.c_str(), 1);
    display_ = wl_display_create();
    if (wl_display_add_socket(display_, "fake-compositor") != 0) throw std::runtime_error("no socket");
    setenv("WAYLAND_DISPLAY", "fake-compositor", 1);
    wl_global_create(display_, &org_kde_kwin_fake_input_interface, 4, this, bindFakeInput);
    if (answers == Answers::Yes) thread_ = std::thread([this] { wl_display_run(display_); });
}

FakeCompositor::~FakeCompositor()
{
    if (thread_.joinable()) {
        wl_display_terminate(display_);
        thread_.join();
    }
    wl_display_destroy(display_);
    std::filesystem::remove_all(runtimeDir_);
    restore("XDG_RUNTIME_DIR", savedRuntimeDir_);
    restore("WAYLAND_DISPLAY", savedDisplay_);
}

void FakeCompositor::record(std::string request)
{
    const std::lock_guard lock(mutex_);
    requests_.push_back(std::move(request));
}

std::vector<std::string> FakeCompositor::requests() const
{
    const std::lock_guard lock(mutex_);
    return requests_;
}

std::vector<std::string> FakeCompositor::waitForRequests(std::size_t count, std::chrono::milliseconds bound) const
{
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (;;) {
        auto seen = requests();
        if (seen.size() >= count || std::chrono::steady_clock::now() >= deadline) return seen;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace tests
