#pragma once
// Keys on X through XTest: the key at each byte's place on the keyboard,
// pressed and released at once on the connection's display.
#include "platform/desktop.h"
#include "platform/linux/x11/keyboard_map.h"
#include <memory>

namespace platform::x11 {

class Connection;

class XKeyInput final : public KeyInput {
public:
    explicit XKeyInput(std::shared_ptr<Connection> connection);

    bool pressKey(std::uint8_t virtualKey) override;
    bool modifiersHeld() override;

private:
    std::shared_ptr<Connection> connection_;
    KeyboardMap keyboard_;
};

} // namespace platform::x11
