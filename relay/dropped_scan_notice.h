#pragma once
// A scan that Windows would drop (the window in front runs with higher
// rights) is not typed; the person at the till is told so by a tray
// balloon, once a minute at most for each program, so a till program that
// keeps its rights does not bury the desktop in balloons.
#include "platform/desktop.h"
#include <cstdint>
#include <map>
#include <string>

namespace relay {

// "Сканированный текст не передан: окно «<title>» запущено с правами
// администратора. Запустите Tavrino от имени администратора."
std::string droppedScanText(const std::string& windowTitle);

class DroppedScanNotice {
public:
    static constexpr std::uint64_t RepeatAfterMs = 60000;

    explicit DroppedScanNotice(platform::Notifier& notifier) : notifier_(notifier) {}

    void scanDropped(const platform::KeyboardTarget& target, std::uint64_t nowMs);

private:
    platform::Notifier& notifier_;
    std::map<std::string, std::uint64_t> lastShownAt_;
};

} // namespace relay
