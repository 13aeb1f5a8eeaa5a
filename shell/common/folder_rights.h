#pragma once
// Who may change a file or folder, as its owner and access entries say. A
// program that runs with the highest rights must come from a place that only
// the machine's administrators (and the system) can change: otherwise any
// program of a standard user could put its own exe there and have it started
// with those rights.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace shell {

struct AccessEntry {
    std::string sid;    // as text, "S-1-5-32-545"
    std::uint32_t mask; // the access mask
    bool allows;        // an allow entry, else a deny entry
    bool inheritOnly;   // applies to the children only, not to the object itself
};

struct ObjectRights {
    std::string owner;
    // Nothing: no access list at all, which lets everyone do everything.
    std::optional<std::vector<AccessEntry>> entries;
};

// The rights that let an account replace a file, add one to a folder, or
// give itself those rights: write or append data (add a file or subfolder),
// delete a child, delete, change the access list or the owner, and the
// generic write and all.
inline constexpr std::uint32_t ChangingRights =
    0x00000002u | 0x00000004u | 0x00000040u | 0x00010000u | 0x00040000u | 0x00080000u | 0x10000000u | 0x40000000u;

// True when anyone but the system, the Administrators group and
// TrustedInstaller may change it. An owner of any other account may always
// change the access list. Deny entries are not weighed: a single allow entry
// of that kind counts, so a doubtful list counts as changeable.
bool changeableByStandardUsers(const ObjectRights& rights);

} // namespace shell
