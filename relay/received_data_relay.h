#pragma once
#include "platform/desktop.h"
#include "platform/serial_port.h"
#include "relay/dropped_scan_notice.h"
#include "relay/live_settings.h"
#include <cstdint>

namespace relay {

// Before the first key, a Shift, Ctrl, Alt or Windows key held down is
// waited for this long, looked at every ModifierPollMs; a scan that finds
// it still held is not typed.
inline constexpr unsigned ModifierWaitMs = 1000;
inline constexpr unsigned ModifierPollMs = 20;

// Types one received chunk: NUL bytes dropped, the text shown as status, the
// target window activated when that option is ticked, then one key-down per
// byte, each followed by a pause of the delay as it stands at that moment.
// Bytes that would hold a modifier or act on the system are not pressed,
// but keep their pause. A chunk that the window in front would drop, for it
// runs with higher rights, that would land in one of Tavrino's own windows
// or in a program that holds the whole keyboard, that the desktop cannot
// reach, or that finds a modifier held for longer than the wait, is not
// typed and the notice is told instead; so is the rest of a chunk whose key
// the system refuses.
// A chunk that the sender read while the line reported errors is shown, not
// typed, and no window is brought forward for it.
// Returns only after the last pause.
void relayReceivedData(const platform::SerialPort& sender, const std::uint8_t* data, std::uint32_t size,
                       const LiveSettings& settings, StatusSink& status, platform::Desktop& desktop,
                       DroppedScanNotice& notice);
// The same for a chunk from a line that reported no errors.
void relayReceivedData(const std::uint8_t* data, std::uint32_t size, const LiveSettings& settings,
                       StatusSink& status, platform::Desktop& desktop, DroppedScanNotice& notice);

} // namespace relay
