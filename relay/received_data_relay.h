#pragma once
#include "platform/desktop.h"
#include "relay/live_settings.h"
#include <cstdint>

namespace relay {

// Types one received chunk: NUL bytes dropped, the text shown as status, the
// target window activated when that option is ticked, then one key-down per
// byte, each followed by a pause of the delay as it stands at that moment.
// Returns only after the last pause.
void relayReceivedData(const std::uint8_t* data, std::uint32_t size, const LiveSettings& settings,
                       StatusSink& status, platform::Desktop& desktop);

} // namespace relay
