#include "keys/keysym_table.h"

namespace keys {

namespace {

// A run of virtual-key codes whose keysyms are consecutive too.
struct KeyRun {
    std::uint8_t first, last;
    std::uint32_t firstKeysym;
};

constexpr KeyRun Runs[] = {
    {0x30, 0x39, 0x0030}, // XK_0 .. XK_9
    // Letters as the lower-case keysym: a virtual key is the key itself,
    // and Shift is not pressed.
    {0x41, 0x5A, 0x0061}, // XK_a .. XK_z
    {0x60, 0x69, 0xFFB0}, // XK_KP_0 .. XK_KP_9
    // XK_KP_Multiply, XK_KP_Add, XK_KP_Separator, XK_KP_Subtract,
    // XK_KP_Decimal, XK_KP_Divide: the same order as the virtual keys.
    {0x6A, 0x6F, 0xFFAA},
    {0x70, 0x87, 0xFFBE}, // XK_F1 .. XK_F24
};

struct SingleKey {
    std::uint8_t virtualKey;
    std::uint32_t keysym;
};

constexpr SingleKey Singles[] = {
    {0x08, 0xFF08}, // XK_BackSpace
    {0x09, 0xFF09}, // XK_Tab
    {0x0D, 0xFF0D}, // XK_Return
    {0x14, 0xFFE5}, // XK_Caps_Lock
    {0x1B, 0xFF1B}, // XK_Escape
    {0x20, 0x0020}, // XK_space
    {0x21, 0xFF55}, // XK_Prior
    {0x22, 0xFF56}, // XK_Next
    {0x23, 0xFF57}, // XK_End
    {0x24, 0xFF50}, // XK_Home
    {0x25, 0xFF51}, // XK_Left
    {0x26, 0xFF52}, // XK_Up
    {0x27, 0xFF53}, // XK_Right
    {0x28, 0xFF54}, // XK_Down
    {0x2D, 0xFF63}, // XK_Insert
    {0x2E, 0xFFFF}, // XK_Delete
    {0x90, 0xFF7F}, // XK_Num_Lock
    {0x91, 0xFF14}, // XK_Scroll_Lock
    // The OEM keys as the US layout places them.
    {0xBA, 0x003B}, // XK_semicolon
    {0xBB, 0x003D}, // XK_equal
    {0xBC, 0x002C}, // XK_comma
    {0xBD, 0x002D}, // XK_minus
    {0xBE, 0x002E}, // XK_period
    {0xBF, 0x002F}, // XK_slash
    {0xC0, 0x0060}, // XK_grave
    {0xDB, 0x005B}, // XK_bracketleft
    {0xDC, 0x005C}, // XK_backslash
    {0xDD, 0x005D}, // XK_bracketright
    {0xDE, 0x0027}, // XK_apostrophe
    // 0xDF (VK_OEM_8) is left out: neither the US nor the Russian layout
    // has a key for it, so Windows types nothing for it there either.
    {0xE2, 0x003C}, // XK_less: the key beside the left Shift (keycode 94 on pc105)
};

} // namespace

std::optional<std::uint32_t> keysymOfVirtualKey(std::uint8_t virtualKey)
{
    for (const KeyRun& run : Runs)
        if (virtualKey >= run.first && virtualKey <= run.last)
            return run.firstKeysym + (virtualKey - run.first);
    for (const SingleKey& key : Singles)
        if (key.virtualKey == virtualKey) return key.keysym;
    return std::nullopt;
}

} // namespace keys
