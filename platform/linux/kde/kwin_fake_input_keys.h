#pragma once
// Keys on KDE Plasma through KWin's fake input: each byte's key pressed and
// released by its place on the keyboard, in the layout that is active, as on
// Windows. KWin offers the interface only to programs whose desktop file
// names it (X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input).
#include "platform/desktop.h"
#include "platform/linux/wayland/proxy.h"
#include <memory>

struct org_kde_kwin_fake_input;

namespace platform::wayland {
class Connection;
}

namespace platform::kde {

// The object as the client lets it go: version 4 has no destroy request.
void forgetFakeInput(org_kde_kwin_fake_input* fakeInput);

class KwinFakeInputKeys final : public KeyInput {
public:
    // Throws std::runtime_error when the compositor offers no fake input
    // or drops the connection at the request.
    explicit KwinFakeInputKeys(std::shared_ptr<wayland::Connection> connection);
    ~KwinFakeInputKeys() override;
    KwinFakeInputKeys(const KwinFakeInputKeys&) = delete;
    KwinFakeInputKeys& operator=(const KwinFakeInputKeys&) = delete;

    bool pressKey(std::uint8_t virtualKey) override;

private:
    // The connection goes last, after the object made on it.
    std::shared_ptr<wayland::Connection> connection_;
    wayland::Proxy<org_kde_kwin_fake_input, forgetFakeInput> fakeInput_;
};

} // namespace platform::kde
