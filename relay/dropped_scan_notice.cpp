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
// "Сканированный текст не передан: Windows сейчас не принимает ввод (экран
// заблокирован или открыт запрос контроля учётных записей)."
constexpr char InputRefusedText[] =
    "\xD1\xEA\xE0\xED\xE8\xF0\xEE\xE2\xE0\xED\xED\xFB\xE9 \xF2\xE5\xEA\xF1\xF2 \xED\xE5 "
    "\xEF\xE5\xF0\xE5\xE4\xE0\xED: Windows \xF1\xE5\xE9\xF7\xE0\xF1 \xED\xE5 "
    "\xEF\xF0\xE8\xED\xE8\xEC\xE0\xE5\xF2 \xE2\xE2\xEE\xE4 (\xFD\xEA\xF0\xE0\xED "
    "\xE7\xE0\xE1\xEB\xEE\xEA\xE8\xF0\xEE\xE2\xE0\xED \xE8\xEB\xE8 \xEE\xF2\xEA\xF0\xFB\xF2 "
    "\xE7\xE0\xEF\xF0\xEE\xF1 \xEA\xEE\xED\xF2\xF0\xEE\xEB\xFF \xF3\xF7\xB8\xF2\xED\xFB\xF5 "
    "\xE7\xE0\xEF\xE8\xF1\xE5\xE9).";
constexpr char BalloonTitle[] = "Tavrino";

} // namespace

std::string droppedScanText(const std::string& windowTitle)
{
    return TextBeforeTitle + windowTitle + TextAfterTitle;
}

bool DroppedScanNotice::dueAgain(ShownAt& shownAt, std::uint64_t nowMs)
{
    if (shownAt && nowMs - *shownAt < RepeatAfterMs) return false;
    shownAt = nowMs;
    return true;
}

void DroppedScanNotice::scanDropped(const platform::KeyboardTarget& target, std::uint64_t nowMs)
{
    if (dueAgain(lastShownAt_[target.program], nowMs)) notifier_.warn(BalloonTitle, droppedScanText(target.title));
}

void DroppedScanNotice::inputRefused(std::uint64_t nowMs)
{
    if (dueAgain(refusalShownAt_, nowMs)) notifier_.warn(BalloonTitle, InputRefusedText);
}

} // namespace relay
