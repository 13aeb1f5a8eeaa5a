#pragma once
// Bytes that are never pressed as keys. With no key-up to follow, they
// would hold a modifier or a mouse button down for good (every key typed at
// the till then becomes Ctrl+key), or act on the system instead of typing
// into the target: Cancel breaks a console program, Print Screen opens the
// screen-snip overlay, the Windows keys and the context menu key open menus
// over the till program, Sleep puts the PC to sleep, and the browser,
// volume, media and launch keys start or control other programs. Card
// readers frame their data with STX (0x02) and ETX (0x03), and a comma in a
// barcode is 0x2C. The toggles (Caps Lock, Num Lock, Scroll Lock) hold
// nothing and stay.
#include <cstdint>

namespace keys {

bool isNeverPressed(std::uint8_t virtualKey);

} // namespace keys
