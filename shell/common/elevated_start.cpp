#include "shell/common/elevated_start.h"

namespace shell {

Elevation elevationOf(const TokenReading& token)
{
    if (!token.type) return Elevation::CannotTell;
    switch (*token.type) {
    case ElevationType::Limited: return Elevation::NotElevated;
    // A token never split (UAC off, or a standard user): every program of
    // this user already runs with the same rights, so a folder the user can
    // change hands nobody rights they do not have.
    case ElevationType::Default: return Elevation::NotElevated;
    case ElevationType::Full:
        // Unreadable twin: the token's own word stands.
        return token.linkedTokenLower.value_or(true) ? Elevation::Elevated : Elevation::CannotTell;
    }
    return Elevation::CannotTell;
}

ElevatedStart elevatedStart(Elevation elevation, StartPlace& place)
{
    if (elevation != Elevation::Elevated) return ElevatedStart::Start;
    const auto exe = place.exeRights();
    if (!exe || changeableByStandardUsers(*exe)) return ElevatedStart::Refuse;
    const auto folder = place.folderRights();
    if (!folder || changeableByStandardUsers(*folder)) return ElevatedStart::Refuse;
    return ElevatedStart::Start;
}

} // namespace shell
