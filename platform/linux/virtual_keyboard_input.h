#pragma once
// Keys on wlroots compositors (sway, labwc, wayfire, Hyprland): one virtual
// keyboard for the whole run, with a US keymap of its own, pressing each
// byte's key by its place on the keyboard.
#include "platform/desktop.h"
#include <memory>

namespace platform::wayland {

class Connection;

class VirtualKeyboardInput final : public KeyInput {
public:
    // Throws std::runtime_error when the compositor offers no virtual
    // keyboard or refuses one.
    explicit VirtualKeyboardInput(std::shared_ptr<Connection> connection);
    ~VirtualKeyboardInput() override;
    VirtualKeyboardInput(const VirtualKeyboardInput&) = delete;
    VirtualKeyboardInput& operator=(const VirtualKeyboardInput&) = delete;

    bool pressKey(std::uint8_t virtualKey) override;

private:
    struct Objects;
    // The connection goes last, after the objects made on it.
    std::shared_ptr<Connection> connection_;
    std::unique_ptr<Objects> objects_;
    std::uint32_t numLockMask_ = 0;
};

} // namespace platform::wayland
