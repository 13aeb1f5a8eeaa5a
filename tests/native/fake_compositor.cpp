#include "tests/native/fake_compositor.h"
#include "fake-input-server-protocol.h"
#include "wlr-foreign-toplevel-management-unstable-v1-server-protocol.h"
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

// --- the toplevel list ---------------------------------------------------

FakeToplevel& windowOf(wl_resource* resource, FakeCompositor** compositor = nullptr)
{
    const auto& [owner, window] =
        *static_cast<std::pair<FakeCompositor*, std::size_t>*>(wl_resource_get_user_data(resource));
    if (compositor != nullptr) *compositor = owner;
    return owner->windows()[window];
}

void recordFor(wl_resource* resource, const char* request)
{
    FakeCompositor* compositor = nullptr;
    const FakeToplevel& window = windowOf(resource, &compositor);
    compositor->record(std::string(request) + " " + window.title);
}

void setMaximized(wl_client*, wl_resource* resource)
{
    recordFor(resource, "set_maximized");
    windowOf(resource).maximized = true;
}
void unsetMaximized(wl_client*, wl_resource* resource) { recordFor(resource, "unset_maximized"); }
void setMinimized(wl_client*, wl_resource* resource) { recordFor(resource, "set_minimized"); }
void unsetMinimized(wl_client*, wl_resource* resource)
{
    recordFor(resource, "unset_minimized");
    windowOf(resource).minimized = false;
}
void activate(wl_client*, wl_resource* resource, wl_resource*)
{
    recordFor(resource, "activate");
    FakeCompositor* compositor = nullptr;
    FakeToplevel& window = windowOf(resource, &compositor);
    if (!compositor->grantsActivation()) return;
    for (FakeToplevel& other : compositor->windows()) other.activated = false;
    window.activated = true;
    window.minimized = false;
}
void closeWindow(wl_client*, wl_resource* resource) { recordFor(resource, "close"); }
void setRectangle(wl_client*, wl_resource*, wl_resource*, std::int32_t, std::int32_t, std::int32_t, std::int32_t) {}
void destroyHandle(wl_client*, wl_resource* resource) { wl_resource_destroy(resource); }
void setFullscreen(wl_client*, wl_resource* resource, wl_resource*) { recordFor(resource, "set_fullscreen"); }
void unsetFullscreen(wl_client*, wl_resource*) {}

const struct zwlr_foreign_toplevel_handle_v1_interface Handle{
    setMaximized, unsetMaximized, setMinimized, unsetMinimized, activate, closeWindow,
    setRectangle, destroyHandle, setFullscreen, unsetFullscreen};

void stop(wl_client*, wl_resource* resource)
{
    zwlr_foreign_toplevel_manager_v1_send_finished(resource);
    wl_resource_destroy(resource);
}

const struct zwlr_foreign_toplevel_manager_v1_interface Manager{stop};

// Each window with its details, as a compositor announces them at the bind.
void bindToplevels(wl_client* client, void* data, std::uint32_t version, std::uint32_t id)
{
    auto* compositor = static_cast<FakeCompositor*>(data);
    wl_resource* manager =
        wl_resource_create(client, &zwlr_foreign_toplevel_manager_v1_interface, static_cast<int>(version), id);
    wl_resource_set_implementation(manager, &Manager, compositor, nullptr);
    for (std::size_t index = 0; index < compositor->windows().size(); ++index) {
        const FakeToplevel& window = compositor->windows()[index];
        wl_resource* handle =
            wl_resource_create(client, &zwlr_foreign_toplevel_handle_v1_interface, static_cast<int>(version), 0);
        wl_resource_set_implementation(handle, &Handle, compositor->handleData(index), nullptr);
        zwlr_foreign_toplevel_manager_v1_send_toplevel(manager, handle);
        zwlr_foreign_toplevel_handle_v1_send_title(handle, window.title.c_str());
        zwlr_foreign_toplevel_handle_v1_send_app_id(handle, "till");
        wl_array states;
        wl_array_init(&states);
        const auto add = [&](std::uint32_t state) {
            *static_cast<std::uint32_t*>(wl_array_add(&states, sizeof(state))) = state;
        };
        if (window.maximized) add(ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_MAXIMIZED);
        if (window.minimized) add(ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_MINIMIZED);
        if (window.activated) add(ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED);
        zwlr_foreign_toplevel_handle_v1_send_state(handle, &states);
        wl_array_release(&states);
        zwlr_foreign_toplevel_handle_v1_send_done(handle);
    }
}

void bindSeat(wl_client* client, void*, std::uint32_t version, std::uint32_t id)
{
    // Nothing is asked of the seat: it only names where to activate.
    wl_resource_create(client, &wl_seat_interface, static_cast<int>(version), id);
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

FakeCompositor::FakeCompositor(Answers answers, std::vector<FakeToplevel> windows, Activation activation)
    : savedRuntimeDir_(environment("XDG_RUNTIME_DIR")), savedDisplay_(environment("WAYLAND_DISPLAY")),
      windows_(std::move(windows)), activation_(activation)
{
    char folder[] = "/tmp/tavrino-fake-compositor.XXXXXX";
    if (mkdtemp(folder) == nullptr) throw std::runtime_error("no runtime folder");
    runtimeDir_ = folder;
    setenv("XDG_RUNTIME_DIR", runtimeDir_.c_str(), 1);
    display_ = wl_display_create();
    if (wl_display_add_socket(display_, "fake-compositor") != 0) throw std::runtime_error("no socket");
    setenv("WAYLAND_DISPLAY", "fake-compositor", 1);
    wl_global_create(display_, &org_kde_kwin_fake_input_interface, 4, this, bindFakeInput);
    wl_global_create(display_, &wl_seat_interface, 1, this, bindSeat);
    wl_global_create(display_, &zwlr_foreign_toplevel_manager_v1_interface, 3, this, bindToplevels);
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
