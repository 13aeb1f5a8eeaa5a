#include "relay/dropped_scan_notice.h"

namespace relay {

namespace {

// "Сканированный текст не передан: окно «"
constexpr char TextBeforeTitle[] =
    "\xD1\xEA\xE0\xED\xE8\xF0\xEE\xE2\xE0\xED\xED\xFB\xE9 \xF2\xE5\xEA\xF1\xF2 \xED\xE5 "
    "\xEF\xE5\xF0\xE5\xE4\xE0\xED: \xEE\xEA\xED\xEE \xAB";
// "» запущено с правами администратора. Запустите Tavrino от имени администратора."
constexpr char TextAfterTitle[] =
    "\xBB \xE7\xE0\xEF\xF3\xF9\xE5\xED\xEE \xF1 \xEF\xF0\xE0\xE2\xE0\xEC\xE8 "
    "\xE0\xE4\xEC\xE8\xED\xE8\xF1\xF2\xF0\xE0\xF2\xEE\xF0\xE0. \xC7\xE0\xEF\xF3\xF1\xF2\xE8\xF2\xE5 "
    "Tavrino \xEE\xF2 \xE8\xEC\xE5\xED\xE8 \xE0\xE4\xEC\xE8\xED\xE8\xF1\xF2\xF0\xE0\xF2\xEE\xF0\xE0.";
constexpr char BalloonTitle[] = "Tavrino";

} // namespace

std::string droppedScanText(const std::string& windowTitle)
{
    return TextBeforeTitle + windowTitle + TextAfterTitle;
}

void DroppedScanNotice::scanDropped(const platform::KeyboardTarget& target, std::uint64_t nowMs)
{
    const auto shown = lastShownAt_.find(target.program);
    if (shown != lastShownAt_.end() && nowMs - shown->second < RepeatAfterMs) return;
    lastShownAt_[target.program] = nowMs;
    notifier_.warn(BalloonTitle, droppedScanText(target.title));
}

} // namespace relay
