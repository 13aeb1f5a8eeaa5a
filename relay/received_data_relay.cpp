#include "relay/received_data_relay.h"
#include "keys/never_pressed.h"
#include "relay/text_characters.h"
#include "relay/window_activation.h"
#include <algorithm>
#include <string>

namespace relay {

void ScanRelay::received(const platform::SerialPort& sender, const std::uint8_t* data, std::uint32_t size)
{
    relayRead(sender.LineErrors(), data, size);
}

void ScanRelay::received(const std::uint8_t* data, std::uint32_t size) { relayRead(false, data, size); }

void ScanRelay::relayRead(bool lineReportedErrors, const std::uint8_t* data, std::uint32_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
    if (text.empty()) return;

    status_.showStatus(text);
    if (!boundary_.continuesScan(desktop_.nowMs())) beginScan();
    // Noise is F-keys, Delete, Escape and the locks: till actions. Nor is a
    // window brought forward for it. Where in the read it came is not
    // told, so every scan that the read touches is refused.
    if (lineReportedErrors) {
        if (!refused_) notice_.lineErrors(desktop_.nowMs(), reached());
        refused_ = true;
    } else {
        for (std::size_t from = 0; from < text.size();) {
            const std::size_t end = ScanBoundary::endOfScan(text, from);
            relayScanPart(std::string_view(text).substr(from, end - from));
            from = end;
            if (text[end - 1] == '\r') beginScan();
        }
    }
    boundary_.readDone(text, desktop_.nowMs());
}

void ScanRelay::beginScan()
{
    judged_ = false;
    refused_ = false;
    keysTyped_ = 0;
    focusAtFirstKey_.reset();
}

void ScanRelay::relayScanPart(std::string_view part)
{
    if (refused_) return;
    if (!judged_) {
        judged_ = true;
        if (!firstPartMayBeTyped()) {
            refused_ = true;
            return;
        }
    } else if (!keysWouldReachTheTarget()) {
        // A later read of the scan: the window in front may have changed
        // while the port was polled.
        refused_ = true;
        return;
    }
    if (settings_.textMode() && !charactersTypable(part)) {
        refused_ = true;
        return;
    }
    for (const char byte : part) {
        const auto value = static_cast<unsigned char>(byte);
        const Key key = keyOf(value);
        if (key.kind == Key::None) continue;
        if (key.kind == Key::Idle) {
            pauseAfter(desktop_.nowUs());
            continue;
        }
        if (!keyMayGo()) {
            refused_ = true;
            return;
        }
        if (keysTyped_ == 0 && !focusAtFirstKey_ && !noteFocusAtFirstKey()) {
            refused_ = true;
            return;
        }
        const std::uint64_t sentAtUs = desktop_.nowUs();
        // Windows may refuse an event: the rest would be lost too.
        const bool taken = key.kind == Key::Character ? desktop_.typeCharacter(key.character)
                                                      : desktop_.pressKey(value);
        if (!taken) {
            tellWhyKeyRefused();
            refused_ = true;
            return;
        }
        ++keysTyped_;
        pauseAfter(sentAtUs);
    }
}

// In the key mode every byte is its virtual-key code; those that would hold
// a modifier or act on the system are not pressed but keep their pause. In
// the text mode a byte is its character, or nothing at all.
ScanRelay::Key ScanRelay::keyOf(unsigned char byte) const
{
    if (!settings_.textMode()) return {keys::isNeverPressed(byte) ? Key::Idle : Key::VirtualKey, 0};
    const std::optional<char32_t> character = characterToType(byte);
    return character ? Key{Key::Character, *character} : Key{Key::None, 0};
}

// A character the desktop cannot type would vanish from the middle of the
// code, so the part is refused before its first key.
bool ScanRelay::charactersTypable(std::string_view part)
{
    for (const char byte : part) {
        const std::optional<char32_t> character = characterToType(static_cast<unsigned char>(byte));
        if (!character || desktop_.canTypeCharacter(*character)) continue;
        notice_.characterUntypable(shownCharacter(static_cast<unsigned char>(byte)), desktop_.nowMs(), reached());
        return false;
    }
    return true;
}

bool ScanRelay::firstPartMayBeTyped()
{
    if (settings_.activateWindow())
        activateTargetWindow(settings_.targetTitle(), settings_.maximizeWindow(), desktop_);
    if (!modifiersReleasedInTime()) {
        notice_.modifiersHeld(desktop_.nowMs(), reached());
        return false;
    }
    return keysWouldReachTheTarget();
}

// False, with the notice told why, when the keys typed now would be lost or
// would do harm where they land.
bool ScanRelay::keysWouldReachTheTarget()
{
    const platform::KeyboardTarget target = desktop_.keyboardTarget();
    const std::uint64_t now = desktop_.nowMs();
    if (target.aboveOurRights) {
        notice_.scanDropped(target, now, reached());
        return false;
    }
    // A CR would press the focused button of the settings window (which
    // may be "Отключить"), and letters would change its settings.
    if (target.ownWindow) {
        notice_.ownWindowInFront(now, reached());
        return false;
    }
    // A screen locker would take the scan as a failed unlock; an open menu
    // of another program would act on it.
    if (target.keyboardHeldElsewhere) {
        notice_.inputRefused(now, reached());
        return false;
    }
    if (!target.outOfReach.empty()) {
        notice_.outOfReach(target.outOfReach, now, reached());
        return false;
    }
    return true;
}

// A held modifier would join every key: Ctrl+Q, Ctrl+W and Ctrl+Enter quit
// or close most programs. A person lets go within moments.
bool ScanRelay::modifiersReleasedInTime()
{
    if (!desktop_.modifiersHeld()) return true;
    const std::uint64_t deadline = desktop_.nowMs() + ModifierWaitMs;
    for (;;) {
        if (desktop_.nowMs() >= deadline) return false;
        desktop_.pause(ModifierPollMs);
        if (!desktop_.modifiersHeld()) return true;
    }
}

// The rules that can change from one key to the next, looked at just
// before each key.
bool ScanRelay::keyMayGo()
{
    if (!modifiersReleasedInTime()) {
        notice_.modifiersHeld(desktop_.nowMs(), reached());
        return false;
    }
    return focusKept();
}

// False, with the notice told, when an open menu or a locked screen holds
// the keyboard at the first key, which the target's own look may not show.
bool ScanRelay::noteFocusAtFirstKey()
{
    focusAtFirstKey_ = desktop_.keyboardFocus();
    if (!focusAtFirstKey_ || !focusAtFirstKey_->heldElsewhere) return true;
    notice_.inputRefused(desktop_.nowMs(), reached());
    return false;
}

// The keys go wherever the keyboard is: a dialog that popped up, a click
// elsewhere or a locked screen would take the rest of the scan.
bool ScanRelay::focusKept()
{
    if (!focusAtFirstKey_) return true;
    const std::optional<platform::KeyboardFocus> now = desktop_.keyboardFocus();
    if (!now || *now == *focusAtFirstKey_) return true;
    if (now->heldElsewhere) {
        notice_.inputRefused(desktop_.nowMs(), reached());
        return false;
    }
    // What the window now in front is tells the person more than that it changed.
    const platform::KeyboardTarget target = desktop_.keyboardTarget();
    if (target.aboveOurRights)
        notice_.scanDropped(target, desktop_.nowMs(), reached());
    else if (target.ownWindow)
        notice_.ownWindowInFront(desktop_.nowMs(), reached());
    else
        notice_.focusChanged(desktop_.nowMs());
    return false;
}

// Only a target with higher rights is helped by running Tavrino elevated;
// a locked screen or a UAC prompt refuses everyone's input.
void ScanRelay::tellWhyKeyRefused()
{
    const platform::KeyboardTarget target = desktop_.keyboardTarget();
    if (target.aboveOurRights)
        notice_.scanDropped(target, desktop_.nowMs(), reached());
    else
        notice_.inputRefused(desktop_.nowMs(), reached());
}

// Counted from the moment the key was sent, so the time the send took and
// the pause's own lateness do not add up key after key; a key sent late
// still has the whole delay after it.
void ScanRelay::pauseAfter(std::uint64_t sentAtUs)
{
    desktop_.pauseUntilUs(sentAtUs + static_cast<std::uint64_t>(settings_.delay()) * 1000);
}

void relayReceivedData(const platform::SerialPort& sender, const std::uint8_t* data, std::uint32_t size,
                       const LiveSettings& settings, StatusSink& status, platform::Desktop& desktop,
                       DroppedScanNotice& notice)
{
    ScanRelay(settings, status, desktop, notice).received(sender, data, size);
}

void relayReceivedData(const std::uint8_t* data, std::uint32_t size, const LiveSettings& settings,
                       StatusSink& status, platform::Desktop& desktop, DroppedScanNotice& notice)
{
    ScanRelay(settings, status, desktop, notice).received(data, size);
}

} // namespace relay
