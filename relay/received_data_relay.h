#pragma once
#include "platform/desktop.h"
#include "platform/serial_port.h"
#include "relay/dropped_scan_notice.h"
#include "relay/live_settings.h"
#include "relay/scan_boundary.h"
#include <cstdint>
#include <optional>
#include <string_view>

namespace relay {

// A Shift, Ctrl, Alt or Windows key held down is waited for this long from
// the moment it is seen, looked at every ModifierPollMs; a scan that finds
// it still held is not typed further.
inline constexpr unsigned ModifierWaitMs = 1000;
inline constexpr unsigned ModifierPollMs = 20;

// Types what the port reads, scan by scan (see scan_boundary.h). Each read:
// NUL bytes dropped, the text shown as status, then each scan in it typed
// one key-down per byte, each key followed by a pause of the delay as it
// stands at that moment, counted from when the key was sent. Bytes that
// would hold a modifier or act on the system are not pressed, but keep
// their pause.
// A scan's first read brings the target window forward when that option is
// ticked. A scan is refused, and the notice told why, when the window in
// front would drop its keys for it runs with higher rights, when they would
// land in one of Tavrino's own windows or in a program that holds the whole
// keyboard, when the desktop cannot reach the focus, when a modifier stays
// held for longer than the wait, when the system refuses a key, when the
// window or field with the keyboard changes after the first key, or when
// the line reported errors as it was read. Those rules are looked at before
// the scan's first key, and the modifier and the focus before every key.
// Once refused, no further byte of the scan is typed; the next scan is
// judged afresh.
// In the text mode each byte is typed as its Windows-1251 character
// instead (see text_characters.h), and a part of a scan that holds a
// character the desktop cannot type is refused before its first key.
class ScanRelay {
public:
    ScanRelay(const LiveSettings& settings, StatusSink& status, platform::Desktop& desktop,
              DroppedScanNotice& notice)
        : settings_(settings), status_(status), desktop_(desktop), notice_(notice)
    {
    }

    // Returns only after the last pause.
    void received(const platform::SerialPort& sender, const std::uint8_t* data, std::uint32_t size);
    // A read from a line that reported no errors.
    void received(const std::uint8_t* data, std::uint32_t size);

private:
    void relayRead(bool lineReportedErrors, const std::uint8_t* data, std::uint32_t size);
    struct Key {
        enum Kind { None, Idle, VirtualKey, Character } kind;
        char32_t character;
    };
    Key keyOf(unsigned char byte) const;
    bool charactersTypable(std::string_view part);
    void beginScan();
    void relayScanPart(std::string_view part);
    bool firstPartMayBeTyped();
    bool keysWouldReachTheTarget();
    bool modifiersReleasedInTime();
    bool keyMayGo();
    bool noteFocusAtFirstKey();
    bool focusKept();
    void tellWhyKeyRefused();
    void pauseAfter(std::uint64_t sentAtUs);
    Reached reached() const { return keysTyped_ > 0 ? Reached::Part : Reached::Nothing; }

    const LiveSettings& settings_;
    StatusSink& status_;
    platform::Desktop& desktop_;
    DroppedScanNotice& notice_;
    ScanBoundary boundary_;
    // The scan under way.
    bool judged_ = false;
    bool refused_ = false;
    std::size_t keysTyped_ = 0;
    std::optional<platform::KeyboardFocus> focusAtFirstKey_;
};

// One read taken as a scan of its own, by a relay made for it.
void relayReceivedData(const platform::SerialPort& sender, const std::uint8_t* data, std::uint32_t size,
                       const LiveSettings& settings, StatusSink& status, platform::Desktop& desktop,
                       DroppedScanNotice& notice);
// The same for a read from a line that reported no errors.
void relayReceivedData(const std::uint8_t* data, std::uint32_t size, const LiveSettings& settings,
                       StatusSink& status, platform::Desktop& desktop, DroppedScanNotice& notice);

} // namespace relay
