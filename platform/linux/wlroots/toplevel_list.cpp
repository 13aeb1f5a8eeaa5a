#include "platform/linux/wlroots/toplevel_list.h"
#include "platform/linux/wayland/connection.h"
#include "wlr-foreign-toplevel-management-unstable-v1-client-protocol.h"
#include <wayland-client.h>

namespace platform::wlroots {

struct ToplevelListEvents {
    static void title(void* data, zwlr_foreign_toplevel_handle_v1*, const char* title)
    {
        static_cast<Toplevel*>(data)->title = title;
    }
    static void appId(void* data, zwlr_foreign_toplevel_handle_v1*, const char* appId)
    {
        static_cast<Toplevel*>(data)->appId = appId;
    }
    static void output(void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {}
    static void state(void* data, zwlr_foreign_toplevel_handle_v1*, wl_array* states)
    {
        auto& pending = static_cast<Toplevel*>(data)->pendingStates;
        const auto* first = static_cast<const std::uint32_t*>(states->data);
        pending.assign(first, first + states->size / sizeof(std::uint32_t));
    }
    static void done(void* data, zwlr_foreign_toplevel_handle_v1*)
    {
        auto& toplevel = *static_cast<Toplevel*>(data);
        toplevel.maximized = toplevel.minimized = toplevel.activated = false;
        for (const std::uint32_t state : toplevel.pendingStates) {
            if (state == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_MAXIMIZED) toplevel.maximized = true;
            if (state == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_MINIMIZED) toplevel.minimized = true;
            if (state == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED) toplevel.activated = true;
        }
    }
    static void closed(void* data, zwlr_foreign_toplevel_handle_v1*) { static_cast<Toplevel*>(data)->closed = true; }
    static void parent(void*, zwlr_foreign_toplevel_handle_v1*, zwlr_foreign_toplevel_handle_v1*) {}

    static constexpr zwlr_foreign_toplevel_handle_v1_listener Handle{title, appId, output, output, state,
                                                                     done,  closed, parent};

    static void toplevel(void* data, zwlr_foreign_toplevel_manager_v1*, zwlr_foreign_toplevel_handle_v1* handle)
    {
        auto& list = *static_cast<ToplevelList*>(data);
        auto& added = list.toplevels_.emplace_back(std::make_unique<Toplevel>());
        added->handle = handle;
        zwlr_foreign_toplevel_handle_v1_add_listener(handle, &Handle, added.get());
    }
    static void finished(void* data, zwlr_foreign_toplevel_manager_v1* manager)
    {
        wl_proxy_destroy(reinterpret_cast<wl_proxy*>(manager));
        static_cast<ToplevelList*>(data)->manager_ = nullptr;
    }

    static constexpr zwlr_foreign_toplevel_manager_v1_listener Manager{toplevel, finished};
};

ToplevelList::ToplevelList(wayland::Connection& connection) : connection_(connection)
{
    auto* manager = static_cast<zwlr_foreign_toplevel_manager_v1*>(
        connection_.bind(zwlr_foreign_toplevel_manager_v1_interface, 3));
    if (manager == nullptr) return;
    manager_ = manager;
    zwlr_foreign_toplevel_manager_v1_add_listener(manager, &ToplevelListEvents::Manager, this);
    // Each toplevel comes with its details before the answer to this.
    connection_.roundtrip();
}

ToplevelList::~ToplevelList()
{
    for (const auto& toplevel : toplevels_) zwlr_foreign_toplevel_handle_v1_destroy(toplevel->handle);
    if (manager_ != nullptr) {
        auto* manager = static_cast<zwlr_foreign_toplevel_manager_v1*>(manager_);
        zwlr_foreign_toplevel_manager_v1_stop(manager);
        // The compositor's finished may come later: this list is gone by
        // then, and the manager with it.
        wl_proxy_destroy(reinterpret_cast<wl_proxy*>(manager));
    }
    connection_.flush();
}

} // namespace platform::wlroots
