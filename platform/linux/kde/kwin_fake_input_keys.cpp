#include "platform/linux/kde/kwin_fake_input_keys.h"
#include "fake-input-client-protocol.h"
#include "keys/key_positions.h"
#include "platform/linux/wayland/connection.h"
#include <wayland-client.h>
#include <stdexcept>

namespace platform::kde {

namespace {

// The values of the key's state; the protocol gives them no names.
constexpr std::uint32_t Released = 0;
constexpr std::uint32_t Pressed = 1;

// Wayland's text is UTF-8: these are plain ASCII, the same in Windows-1251.
constexpr const char* ApplicationName = "Tavrino";
constexpr const char* Reason = "types what a barcode scanner on a serial port reads";

} // namespace

void forgetFakeInput(org_kde_kwin_fake_input* fakeInput) { wl_proxy_destroy(reinterpret_cast<wl_proxy*>(fakeInput)); }

KwinFakeInputKeys::KwinFakeInputKeys(std::shared_ptr<wayland::Connection> connection)
    : connection_(std::move(connection))
{
    fakeInput_.reset(static_cast<org_kde_kwin_fake_input*>(connection_->bind(org_kde_kwin_fake_input_interface, 4)));
    if (!fakeInput_) throw std::runtime_error("the compositor offers no fake input");
    if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(fakeInput_.get())) <
        ORG_KDE_KWIN_FAKE_INPUT_KEYBOARD_KEY_SINCE_VERSION)
        throw std::runtime_error("the compositor's fake input has no keyboard");
    org_kde_kwin_fake_input_authenticate(fakeInput_.get(), ApplicationName, Reason);
    if (!connection_->roundtrip()) throw std::runtime_error("the compositor refused its fake input");
}

KwinFakeInputKeys::~KwinFakeInputKeys()
{
    fakeInput_.reset();
    connection_->flush();
}

bool KwinFakeInputKeys::pressKey(std::uint8_t virtualKey)
{
    const auto position = keys::keyPositionUnseen(virtualKey);
    if (!position) return true;
    // Released at once: a held key would repeat.
    org_kde_kwin_fake_input_keyboard_key(fakeInput_.get(), position->code, Pressed);
    org_kde_kwin_fake_input_keyboard_key(fakeInput_.get(), position->code, Released);
    connection_->dispatchWaiting();
    return connection_->flush();
}

} // namespace platform::kde
