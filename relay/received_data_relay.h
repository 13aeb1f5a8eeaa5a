#pragma once
#include "platform/desktop.h"
#include "relay/dropped_scan_notice.h"
#include "relay/live_settings.h"
#include <cstdint>

namespace relay {

// Types one received chunk: NUL bytes dropped, the text shown as status, the
// target window activated when that option is ticked, then one key-down per
// byte, each followed by a pause of the delay as it stands at that moment.
// Bytes that would hold a modifier or act on the system are not pressed,
// but keep their pause. A chunk that the window in front would drop, for it
// runs with higher rights, or that would land in one of Tavrino's own
// windows, is not typed and the notice is told instead; so is the rest of a
// chunk whose key the system refuses.
// Returns only after the last pause.
void relayReceivedData(const std::uint8_t* data, std::uint32_t size, const LiveSettings& settings,
                       StatusSink& status, platform::Desktop& desktop, DroppedScanNotice& notice);

} // namespace relay
