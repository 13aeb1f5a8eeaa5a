#pragma once
// A scan that is not typed, for one of the reasons below, still shows on the
// status line; the person at the till is told why by a tray balloon, at
// most once a minute for each cause. A scan of which some keys had already
// reached the window is told every time, with the word to clear the field:
// half a code in a till's field is worse than none.
#include "platform/desktop.h"
#include "relay/once_a_minute.h"
#include <cstdint>
#include <map>
#include <string>

namespace relay {

// "Сканированный текст не передан: окно «<title>» запущено с правами
// администратора. Запустите Tavrino от имени администратора."
std::string droppedScanText(const std::string& windowTitle);

// The system that the balloon for refused input may name: a Linux desktop
// has no UAC prompt, and its user does not think of Windows.
enum class SystemName { Windows, Linux };

// How much of the scan had reached the window when the rest was refused.
enum class Reached { Nothing, Part };

class DroppedScanNotice {
public:
    static constexpr std::uint64_t RepeatAfterMs = OnceAMinute::RepeatAfterMs;

    explicit DroppedScanNotice(platform::Notifier& notifier, SystemName system = SystemName::Windows)
        : notifier_(notifier), system_(system)
    {
    }

    // The window in front runs with higher rights than Tavrino; once a
    // minute for each program.
    void scanDropped(const platform::KeyboardTarget& target, std::uint64_t nowMs,
                     Reached reached = Reached::Nothing);
    // The system took no input for another reason: the workstation is
    // locked, the UAC prompt or the Ctrl+Alt+Del screen is up, input is
    // blocked, or another program holds the keyboard.
    void inputRefused(std::uint64_t nowMs, Reached reached = Reached::Nothing);
    // One of Tavrino's own windows or its menu is in front.
    void ownWindowInFront(std::uint64_t nowMs, Reached reached = Reached::Nothing);
    // A person holds Shift, Ctrl, Alt or the Windows key down.
    void modifiersHeld(std::uint64_t nowMs, Reached reached = Reached::Nothing);
    // The chunk was read while the line reported errors.
    void lineErrors(std::uint64_t nowMs, Reached reached = Reached::Nothing);
    // The desktop's keys cannot reach the focused window; the desktop's
    // own text says why. Once a minute for each text.
    void outOfReach(const std::string& why, std::uint64_t nowMs, Reached reached = Reached::Nothing);
    // The window or the field that took the scan's first keys lost the
    // keyboard while the scan was typed; only ever after some keys.
    void focusChanged(std::uint64_t nowMs);
    // The desktop cannot type this character (Windows-1251, or "0xNN" for a
    // control byte) in the layout in front; once a minute for each one.
    void characterUntypable(const std::string& shown, std::uint64_t nowMs, Reached reached = Reached::Nothing);

private:
    void tell(OnceAMinute& cause, std::uint64_t nowMs, const std::string& notPassedText,
              const std::string& partlyPassedText, Reached reached);
    void tellReason(OnceAMinute& cause, std::uint64_t nowMs, const std::string& reason, Reached reached);

    platform::Notifier& notifier_;
    SystemName system_;
    std::map<std::string, OnceAMinute> aboveOurRights_; // by program
    OnceAMinute inputRefused_;
    OnceAMinute ownWindow_;
    OnceAMinute modifiersHeld_;
    OnceAMinute lineErrors_;
    OnceAMinute focusChanged_;
    std::map<std::string, OnceAMinute> outOfReach_; // by text
    std::map<std::string, OnceAMinute> untypable_;  // by character
};

} // namespace relay
