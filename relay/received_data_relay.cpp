#include "relay/received_data_relay.h"
#include "keys/never_pressed.h"
#include "relay/window_activation.h"
#include <algorithm>
#include <string>

namespace relay {

namespace {

// Only a target with higher rights is helped by running Tavrino elevated;
// a locked screen or a UAC prompt refuses everyone's input.
void tellWhyRefused(platform::Desktop& desktop, DroppedScanNotice& notice)
{
    const platform::KeyboardTarget target = desktop.keyboardTarget();
    if (target.aboveOurRights)
        notice.scanDropped(target, desktop.nowMs());
    else
        notice.inputRefused(desktop.nowMs());
}

// False, with the notice told why, when the keys typed now would be lost or
// would do harm where they land.
bool keysWouldReachTheTarget(platform::Desktop& desktop, DroppedScanNotice& notice)
{
    const platform::KeyboardTarget target = desktop.keyboardTarget();
    if (target.aboveOurRights) {
        notice.scanDropped(target, desktop.nowMs());
        return false;
    }
    // A CR would press the focused button of the settings window (which
    // may be "Отключить"), and letters would change its settings.
    if (target.ownWindow) {
        notice.ownWindowInFront(desktop.nowMs());
        return false;
    }
    // A screen locker would take the scan as a failed unlock; an open menu
    // of another program would act on it.
    if (target.keyboardHeldElsewhere) {
        notice.inputRefused(desktop.nowMs());
        return false;
    }
    if (!target.outOfReach.empty()) {
        notice.outOfReach(target.outOfReach, desktop.nowMs());
        return false;
    }
    return true;
}

// A held modifier would join every key of the scan: Ctrl+Q, Ctrl+W and
// Ctrl+Enter quit or close most programs. A person lets go within moments.
bool modifiersReleasedInTime(platform::Desktop& desktop)
{
    const std::uint64_t deadline = desktop.nowMs() + ModifierWaitMs;
    for (;;) {
        if (!desktop.modifiersHeld()) return true;
        if (desktop.nowMs() >= deadline) return false;
        desktop.pause(ModifierPollMs);
    }
}

void relayChunk(bool lineReportedErrors, const std::uint8_t* data, std::uint32_t size, const LiveSettings& settings,
                StatusSink& status, platform::Desktop& desktop, DroppedScanNotice& notice)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
    if (text.empty()) return;

    status.showStatus(text);
    // Noise is F-keys, Delete, Escape and the locks: till actions. Nor is a
    // window brought forward for it.
    if (lineReportedErrors) {
        notice.lineErrors(desktop.nowMs());
        return;
    }
    if (settings.activateWindow())
        activateTargetWindow(settings.targetTitle(), settings.maximizeWindow(), desktop);

    if (!modifiersReleasedInTime(desktop)) {
        notice.modifiersHeld(desktop.nowMs());
        return;
    }
    if (!keysWouldReachTheTarget(desktop, notice)) return;
    for (const char byte : text) {
        const auto key = static_cast<std::uint8_t>(byte);
        // Windows may refuse an event: the rest would be lost too.
        if (!keys::isNeverPressed(key) && !desktop.pressKey(key)) {
            tellWhyRefused(desktop, notice);
            return;
        }
        desktop.pause(static_cast<unsigned>(settings.delay()));
    }
}

} // namespace

void relayReceivedData(const platform::SerialPort& sender, const std::uint8_t* data, std::uint32_t size,
                       const LiveSettings& settings, StatusSink& status, platform::Desktop& desktop,
                       DroppedScanNotice& notice)
{
    relayChunk(sender.LineErrors(), data, size, settings, status, desktop, notice);
}

void relayReceivedData(const std::uint8_t* data, std::uint32_t size, const LiveSettings& settings,
                       StatusSink& status, platform::Desktop& desktop, DroppedScanNotice& notice)
{
    relayChunk(false, data, size, settings, status, desktop, notice);
}

} // namespace relay
