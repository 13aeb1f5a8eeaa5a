#include "relay/received_data_relay.h"
#include "relay/window_activation.h"
#include <algorithm>
#include <string>

namespace relay {

void relayReceivedData(const std::uint8_t* data, std::uint32_t size, const LiveSettings& settings,
                       StatusSink& status, platform::Desktop& desktop)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
    if (text.empty()) return;

    status.showStatus(text);
    if (settings.activateWindow())
        activateTargetWindow(settings.targetTitle(), settings.maximizeWindow(), desktop);

    for (const char byte : text) {
        desktop.pressKey(static_cast<std::uint8_t>(byte));
        desktop.pause(static_cast<unsigned>(settings.delay()));
    }
}

} // namespace relay
