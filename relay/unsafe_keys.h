#pragma once
// Bytes that are never pressed as keys. With no key-up to follow, they
// would hold a modifier down for good (every key typed at the till then
// becomes Ctrl+key), or act on the system instead of typing into the
// target: the Windows keys and the context menu key open menus over the
// till program, Sleep puts the PC to sleep, and the browser, volume, media
// and launch keys start or control other programs. The toggles (Caps Lock,
// Num Lock, Scroll Lock) hold nothing and stay.
#include <cstdint>

namespace relay {

bool isNeverPressed(std::uint8_t virtualKey);

} // namespace relay
