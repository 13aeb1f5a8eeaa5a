#pragma once
// A scan that Windows would drop or refuses is not typed; the person at the
// till is told so by a tray balloon, at most once a minute for each cause,
// so a till program that keeps its rights, or a screen that stays locked,
// does not bury the desktop in balloons.
#include "platform/desktop.h"
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace relay {

// "Сканированный текст не передан: окно «<title>» запущено с правами
// администратора. Запустите Tavrino от имени администратора."
std::string droppedScanText(const std::string& windowTitle);

class DroppedScanNotice {
public:
    static constexpr std::uint64_t RepeatAfterMs = 60000;

    explicit DroppedScanNotice(platform::Notifier& notifier) : notifier_(notifier) {}

    // The window in front runs with higher rights than Tavrino; once a
    // minute for each program.
    void scanDropped(const platform::KeyboardTarget& target, std::uint64_t nowMs);
    // Windows took no input for another reason: the workstation is locked,
    // the UAC prompt or the Ctrl+Alt+Del screen is up, or input is blocked.
    void inputRefused(std::uint64_t nowMs);

private:
    using ShownAt = std::optional<std::uint64_t>;
    // True, and now noted, unless shown less than a minute ago.
    static bool dueAgain(ShownAt& shownAt, std::uint64_t nowMs);

    platform::Notifier& notifier_;
    std::map<std::string, ShownAt> lastShownAt_;
    ShownAt refusalShownAt_;
};

} // namespace relay
