#pragma once
// The line's rate through termios2, which takes any rate (BOTHER) where
// termios knows only its B-constants. A translation unit of its own:
// <asm/termbits.h> clashes with <termios.h>.
#include <cstdint>
#include <optional>

namespace platform::posix {

// Sets input and output rate of the tty: its termios constant when there is
// one (9600: B9600), else the rate itself (14400, 56000, 256000: BOTHER).
// Rate 0 (hang up, in termios) is refused with EINVAL. False with errno set
// when the driver refuses.
bool setLineBaudRate(int fd, std::uint32_t baud);

// The output rate the tty is set to; none, with errno set, when it cannot
// be read.
std::optional<std::uint32_t> lineBaudRate(int fd);

} // namespace platform::posix
