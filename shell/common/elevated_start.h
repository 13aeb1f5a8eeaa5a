#pragma once
// An elevated Tavrino runs only from a place that no standard user can
// change: otherwise any program of his could put its own exe there and have
// it run with the administrator's rights, with no prompt. Whether this
// process is elevated is read off its token: TokenElevationTypeFull is the
// elevated half of a split token (UAC on), TokenElevationTypeLimited its
// filtered half, TokenElevationTypeDefault a token never split (a standard
// user's; an administrator's or SYSTEM's with the Administrators group
// enabled when UAC is off).
#include "shell/common/folder_rights.h"
#include <optional>

namespace shell {

enum class ElevationType { Default, Full, Limited };

struct TokenReading {
    std::optional<ElevationType> type; // nothing when it cannot be read
    // The linked token has a lower integrity level than this one; nothing
    // when it cannot be read.
    std::optional<bool> linkedTokenLower;
};

enum class Elevation { Elevated, NotElevated, CannotTell };

// A full token whose linked twin stands no lower is no split at all (Wine
// gives every process one): that tells nothing either way.
Elevation elevationOf(const TokenReading& token);

// The exe and its folder, as their security descriptors say; nothing when
// they cannot be read.
class StartPlace {
public:
    virtual ~StartPlace() = default;
    virtual std::optional<ObjectRights> exeRights() = 0;
    virtual std::optional<ObjectRights> folderRights() = 0;
};

enum class ElevatedStart { Start, Refuse };

// A copy that cannot tell runs as an ordinary one: refusing it would leave
// a till without Tavrino over a reading, not a danger. The place is read
// only for an elevated copy.
ElevatedStart elevatedStart(Elevation elevation, StartPlace& place);

// "Tavrino запущен с правами администратора из папки, которую может изменить
// обычный пользователь: любая его программа могла бы подменить Tavrino.exe и
// получить эти права. Установите Tavrino для всех пользователей (в Program
// Files) и запускайте его оттуда."
inline constexpr char UnsafeElevatedFolderText[] =
    "Tavrino \xE7\xE0\xEF\xF3\xF9\xE5\xED \xF1 \xEF\xF0\xE0\xE2\xE0\xEC\xE8 "
    "\xE0\xE4\xEC\xE8\xED\xE8\xF1\xF2\xF0\xE0\xF2\xEE\xF0\xE0 \xE8\xE7 \xEF\xE0\xEF\xEA\xE8, "
    "\xEA\xEE\xF2\xEE\xF0\xF3\xFE \xEC\xEE\xE6\xE5\xF2 \xE8\xE7\xEC\xE5\xED\xE8\xF2\xFC "
    "\xEE\xE1\xFB\xF7\xED\xFB\xE9 \xEF\xEE\xEB\xFC\xE7\xEE\xE2\xE0\xF2\xE5\xEB\xFC: "
    "\xEB\xFE\xE1\xE0\xFF \xE5\xE3\xEE \xEF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xE0 \xEC\xEE\xE3\xEB\xE0 "
    "\xE1\xFB \xEF\xEE\xE4\xEC\xE5\xED\xE8\xF2\xFC Tavrino.exe \xE8 \xEF\xEE\xEB\xF3\xF7\xE8\xF2\xFC "
    "\xFD\xF2\xE8 \xEF\xF0\xE0\xE2\xE0. \xD3\xF1\xF2\xE0\xED\xEE\xE2\xE8\xF2\xE5 Tavrino \xE4\xEB\xFF "
    "\xE2\xF1\xE5\xF5 \xEF\xEE\xEB\xFC\xE7\xEE\xE2\xE0\xF2\xE5\xEB\xE5\xE9 (\xE2 Program Files) "
    "\xE8 \xE7\xE0\xEF\xF3\xF1\xEA\xE0\xE9\xF2\xE5 \xE5\xE3\xEE \xEE\xF2\xF2\xF3\xE4\xE0.";

} // namespace shell
