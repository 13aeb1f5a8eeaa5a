#pragma once
// A Wayland protocol object that destroys itself, by the request its
// protocol gives for that.
#include <memory>

namespace platform::wayland {

template <class Object, void (*Destroy)(Object*)>
struct DestroyProxy {
    void operator()(Object* object) const { Destroy(object); }
};

template <class Object, void (*Destroy)(Object*)>
using Proxy = std::unique_ptr<Object, DestroyProxy<Object, Destroy>>;

} // namespace platform::wayland
