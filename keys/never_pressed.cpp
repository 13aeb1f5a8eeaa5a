#include "keys/never_pressed.h"

namespace keys {

namespace {

struct KeyRange {
    std::uint8_t first, last;
};

constexpr KeyRange NeverPressed[] = {
    {0x01, 0x06}, // mouse buttons, and Cancel (Ctrl+Break to a console)
    {0x10, 0x12}, // Shift, Ctrl, Alt
    {0x2C, 0x2C}, // Print Screen (the screen-snip overlay takes the rest)
    {0x5B, 0x5D}, // left and right Windows keys, Apps
    {0x5F, 0x5F}, // Sleep
    {0xA0, 0xA5}, // left and right Shift, Ctrl, Alt
    {0xA6, 0xB7}, // browser, volume, media and launch keys
};

} // namespace

bool isNeverPressed(std::uint8_t virtualKey)
{
    for (const KeyRange& range : NeverPressed)
        if (virtualKey >= range.first && virtualKey <= range.last) return true;
    return false;
}

} // namespace keys
