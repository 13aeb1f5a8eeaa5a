#include "platform/linux/posix/baud_rate.h"
#include <asm/termbits.h>
#include <cerrno>
#include <sys/ioctl.h>

namespace platform::posix {

namespace {

struct RateConstant {
    std::uint32_t rate;
    unsigned constant;
};

// Rates every driver knows by their constant; any other goes as BOTHER.
constexpr RateConstant RateConstants[] = {
    {50, B50},         {75, B75},         {110, B110},       {134, B134},         {150, B150},
    {200, B200},       {300, B300},       {600, B600},       {1200, B1200},       {1800, B1800},
    {2400, B2400},     {4800, B4800},     {9600, B9600},     {19200, B19200},     {38400, B38400},
    {57600, B57600},   {115200, B115200}, {230400, B230400}, {460800, B460800},   {500000, B500000},
    {576000, B576000}, {921600, B921600}, {1000000, B1000000}, {1152000, B1152000},
    {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
    {3500000, B3500000}, {4000000, B4000000},
};

unsigned rateCode(std::uint32_t baud)
{
    for (const RateConstant& entry : RateConstants)
        if (entry.rate == baud) return entry.constant;
    return BOTHER;
}

} // namespace

bool setLineBaudRate(int fd, std::uint32_t baud)
{
    if (baud == 0) {
        errno = EINVAL;
        return false;
    }
    termios2 settings{};
    if (ioctl(fd, TCGETS2, &settings) != 0) return false;
    // The input rate bits stay 0: input at the output rate.
    settings.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT));
    settings.c_cflag |= rateCode(baud);
    settings.c_ispeed = baud;
    settings.c_ospeed = baud;
    return ioctl(fd, TCSETS2, &settings) == 0;
}

std::optional<std::uint32_t> lineBaudRate(int fd)
{
    termios2 settings{};
    if (ioctl(fd, TCGETS2, &settings) != 0) return std::nullopt;
    return settings.c_ospeed;
}

} // namespace platform::posix
