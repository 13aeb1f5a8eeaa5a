#include "relay/dropped_scan_notice.h"
#include <string_view>

namespace relay {

namespace {

// "Сканированный текст не передан: "
constexpr char NotPassed[] =
    "\xD1\xEA\xE0\xED\xE8\xF0\xEE\xE2\xE0\xED\xED\xFB\xE9 \xF2\xE5\xEA\xF1\xF2 \xED\xE5 \xEF\xE5\xF0"
    "\xE5\xE4\xE0\xED: ";
// "Сканированный текст передан не полностью (очистите поле ввода): "
constexpr char PartlyPassed[] =
    "\xD1\xEA\xE0\xED\xE8\xF0\xEE\xE2\xE0\xED\xED\xFB\xE9 \xF2\xE5\xEA\xF1\xF2 \xEF\xE5\xF0\xE5\xE4"
    "\xE0\xED \xED\xE5 \xEF\xEE\xEB\xED\xEE\xF1\xF2\xFC\xFE (\xEE\xF7\xE8\xF1\xF2\xE8\xF2\xE5 \xEF"
    "\xEE\xEB\xE5 \xE2\xE2\xEE\xE4\xE0): ";
// "окно «"
constexpr char AboveOurRightsBefore[] = "\xEE\xEA\xED\xEE \xAB";
// "» запущено с правами администратора. Запустите Tavrino от имени администратора."
constexpr char AboveOurRightsAfter[] =
    "\xBB \xE7\xE0\xEF\xF3\xF9\xE5\xED\xEE \xF1 \xEF\xF0\xE0\xE2\xE0\xEC\xE8 \xE0\xE4\xEC\xE8\xED\xE8"
    "\xF1\xF2\xF0\xE0\xF2\xEE\xF0\xE0. \xC7\xE0\xEF\xF3\xF1\xF2\xE8\xF2\xE5 Tavrino \xEE\xF2 \xE8\xEC"
    "\xE5\xED\xE8 \xE0\xE4\xEC\xE8\xED\xE8\xF1\xF2\xF0\xE0\xF2\xEE\xF0\xE0.";
// "Windows сейчас не принимает ввод (экран заблокирован или открыт запрос
// контроля учётных записей)."
constexpr char InputRefusedReason[] =
    "Windows \xF1\xE5\xE9\xF7\xE0\xF1 \xED\xE5 \xEF\xF0\xE8\xED\xE8\xEC\xE0\xE5\xF2 \xE2\xE2\xEE\xE4 "
    "(\xFD\xEA\xF0\xE0\xED \xE7\xE0\xE1\xEB\xEE\xEA\xE8\xF0\xEE\xE2\xE0\xED \xE8\xEB\xE8 \xEE\xF2\xEA"
    "\xF0\xFB\xF2 \xE7\xE0\xEF\xF0\xEE\xF1 \xEA\xEE\xED\xF2\xF0\xEE\xEB\xFF \xF3\xF7\xB8\xF2\xED\xFB"
    "\xF5 \xE7\xE0\xEF\xE8\xF1\xE5\xE9).";
// "система сейчас не принимает ввод (экран заблокирован или клавиатуру
// заняла другая программа)."
constexpr char LinuxInputRefusedReason[] =
    "\xF1\xE8\xF1\xF2\xE5\xEC\xE0 \xF1\xE5\xE9\xF7\xE0\xF1 \xED\xE5 \xEF\xF0\xE8\xED\xE8\xEC\xE0\xE5"
    "\xF2 \xE2\xE2\xEE\xE4 (\xFD\xEA\xF0\xE0\xED \xE7\xE0\xE1\xEB\xEE\xEA\xE8\xF0\xEE\xE2\xE0\xED "
    "\xE8\xEB\xE8 \xEA\xEB\xE0\xE2\xE8\xE0\xF2\xF3\xF0\xF3 \xE7\xE0\xED\xFF\xEB\xE0 \xE4\xF0\xF3\xE3"
    "\xE0\xFF \xEF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xE0).";
// "на переднем плане окно или меню Tavrino. Закройте его и отсканируйте ещё раз."
constexpr char OwnWindowReason[] =
    "\xED\xE0 \xEF\xE5\xF0\xE5\xE4\xED\xE5\xEC \xEF\xEB\xE0\xED\xE5 \xEE\xEA\xED\xEE \xE8\xEB\xE8 "
    "\xEC\xE5\xED\xFE Tavrino. \xC7\xE0\xEA\xF0\xEE\xE9\xF2\xE5 \xE5\xE3\xEE \xE8 \xEE\xF2\xF1\xEA"
    "\xE0\xED\xE8\xF0\xF3\xE9\xF2\xE5 \xE5\xF9\xB8 \xF0\xE0\xE7.";
// "на клавиатуре нажата клавиша Shift, Ctrl, Alt или Win. Отпустите её и
// отсканируйте ещё раз."
constexpr char ModifiersHeldReason[] =
    "\xED\xE0 \xEA\xEB\xE0\xE2\xE8\xE0\xF2\xF3\xF0\xE5 \xED\xE0\xE6\xE0\xF2\xE0 \xEA\xEB\xE0\xE2\xE8"
    "\xF8\xE0 Shift, Ctrl, Alt \xE8\xEB\xE8 Win. \xCE\xF2\xEF\xF3\xF1\xF2\xE8\xF2\xE5 \xE5\xB8 \xE8 "
    "\xEE\xF2\xF1\xEA\xE0\xED\xE8\xF0\xF3\xE9\xF2\xE5 \xE5\xF9\xB8 \xF0\xE0\xE7.";
// "порт сообщает об ошибках на линии. Возможно, неверно выбрана скорость."
constexpr char LineErrorsReason[] =
    "\xEF\xEE\xF0\xF2 \xF1\xEE\xEE\xE1\xF9\xE0\xE5\xF2 \xEE\xE1 \xEE\xF8\xE8\xE1\xEA\xE0\xF5 \xED\xE0"
    " \xEB\xE8\xED\xE8\xE8. \xC2\xEE\xE7\xEC\xEE\xE6\xED\xEE, \xED\xE5\xE2\xE5\xF0\xED\xEE \xE2\xFB"
    "\xE1\xF0\xE0\xED\xE0 \xF1\xEA\xEE\xF0\xEE\xF1\xF2\xFC.";
// "во время ввода сменилось окно, принимающее ввод. Отсканируйте ещё раз."
constexpr char FocusChangedReason[] =
    "\xE2\xEE \xE2\xF0\xE5\xEC\xFF \xE2\xE2\xEE\xE4\xE0 \xF1\xEC\xE5\xED\xE8\xEB\xEE\xF1\xFC \xEE\xEA"
    "\xED\xEE, \xEF\xF0\xE8\xED\xE8\xEC\xE0\xFE\xF9\xE5\xE5 \xE2\xE2\xEE\xE4. \xCE\xF2\xF1\xEA\xE0"
    "\xED\xE8\xF0\xF3\xE9\xF2\xE5 \xE5\xF9\xB8 \xF0\xE0\xE7.";
// "символ «"
constexpr char CharacterBefore[] = "\xF1\xE8\xEC\xE2\xEE\xEB \xAB";
// "» нельзя набрать в текущей раскладке клавиатуры."
constexpr char CharacterAfter[] =
    "\xBB \xED\xE5\xEB\xFC\xE7\xFF \xED\xE0\xE1\xF0\xE0\xF2\xFC \xE2 \xF2\xE5\xEA\xF3\xF9\xE5\xE9 "
    "\xF0\xE0\xF1\xEA\xEB\xE0\xE4\xEA\xE5 \xEA\xEB\xE0\xE2\xE8\xE0\xF2\xF3\xF0\xFB.";
constexpr char BalloonTitle[] = "Tavrino";

std::string aboveOurRightsReason(const std::string& windowTitle)
{
    return AboveOurRightsBefore + windowTitle + AboveOurRightsAfter;
}

} // namespace

std::string droppedScanText(const std::string& windowTitle) { return NotPassed + aboveOurRightsReason(windowTitle); }

void DroppedScanNotice::tell(OnceAMinute& cause, std::uint64_t nowMs, const std::string& notPassedText,
                             const std::string& partlyPassedText, Reached reached)
{
    // Noted either way, so a cause just told of a partial scan does not
    // raise a second balloon for the next scan it refuses.
    const bool due = cause.due(nowMs);
    if (reached == Reached::Part)
        notifier_.warn(BalloonTitle, partlyPassedText);
    else if (due)
        notifier_.warn(BalloonTitle, notPassedText);
}

void DroppedScanNotice::tellReason(OnceAMinute& cause, std::uint64_t nowMs, const std::string& reason, Reached reached)
{
    tell(cause, nowMs, NotPassed + reason, PartlyPassed + reason, reached);
}

void DroppedScanNotice::scanDropped(const platform::KeyboardTarget& target, std::uint64_t nowMs, Reached reached)
{
    tellReason(aboveOurRights_[target.program], nowMs, aboveOurRightsReason(target.title), reached);
}

void DroppedScanNotice::inputRefused(std::uint64_t nowMs, Reached reached)
{
    tellReason(inputRefused_, nowMs, system_ == SystemName::Linux ? LinuxInputRefusedReason : InputRefusedReason, reached);
}

void DroppedScanNotice::ownWindowInFront(std::uint64_t nowMs, Reached reached)
{
    tellReason(ownWindow_, nowMs, OwnWindowReason, reached);
}

void DroppedScanNotice::modifiersHeld(std::uint64_t nowMs, Reached reached)
{
    tellReason(modifiersHeld_, nowMs, ModifiersHeldReason, reached);
}

void DroppedScanNotice::lineErrors(std::uint64_t nowMs, Reached reached)
{
    tellReason(lineErrors_, nowMs, LineErrorsReason, reached);
}

void DroppedScanNotice::outOfReach(const std::string& why, std::uint64_t nowMs, Reached reached)
{
    // The desktop's text opens with the words of a scan not passed on, as
    // the others do; for a partial scan those words change.
    const std::string_view notPassed = NotPassed;
    const std::string reason =
        std::string_view(why).substr(0, notPassed.size()) == notPassed ? why.substr(notPassed.size()) : why;
    tell(outOfReach_[why], nowMs, why, PartlyPassed + reason, reached);
}

void DroppedScanNotice::focusChanged(std::uint64_t nowMs) { tellReason(focusChanged_, nowMs, FocusChangedReason, Reached::Part); }

void DroppedScanNotice::characterUntypable(const std::string& shown, std::uint64_t nowMs, Reached reached)
{
    tellReason(untypable_[shown], nowMs, CharacterBefore + shown + CharacterAfter, reached);
}

} // namespace relay
