#include "keys/key_positions.h"

namespace keys {

namespace {

// Linux input key codes, named as in linux/input-event-codes.h; the values
// are spelled out so that the table needs no system header.
enum Code : std::uint16_t {
    KEY_ESC = 1, KEY_1 = 2, KEY_2, KEY_3, KEY_4, KEY_5, KEY_6, KEY_7, KEY_8, KEY_9, KEY_0,
    KEY_MINUS = 12, KEY_EQUAL = 13, KEY_BACKSPACE = 14, KEY_TAB = 15,
    KEY_Q = 16, KEY_W, KEY_E, KEY_R, KEY_T, KEY_Y, KEY_U, KEY_I, KEY_O, KEY_P,
    KEY_LEFTBRACE = 26, KEY_RIGHTBRACE = 27, KEY_ENTER = 28,
    KEY_A = 30, KEY_S, KEY_D, KEY_F, KEY_G, KEY_H, KEY_J, KEY_K, KEY_L,
    KEY_SEMICOLON = 39, KEY_APOSTROPHE = 40, KEY_GRAVE = 41, KEY_BACKSLASH = 43,
    KEY_Z = 44, KEY_X, KEY_C, KEY_V, KEY_B, KEY_N, KEY_M,
    KEY_COMMA = 51, KEY_DOT = 52, KEY_SLASH = 53, KEY_KPASTERISK = 55, KEY_SPACE = 57,
    KEY_CAPSLOCK = 58, KEY_F1 = 59, KEY_NUMLOCK = 69, KEY_SCROLLLOCK = 70,
    KEY_KP7 = 71, KEY_KP8, KEY_KP9, KEY_KPMINUS, KEY_KP4, KEY_KP5, KEY_KP6, KEY_KPPLUS,
    KEY_KP1 = 79, KEY_KP2, KEY_KP3, KEY_KP0, KEY_KPDOT,
    KEY_102ND = 86, KEY_F11 = 87, KEY_F12 = 88, KEY_KPSLASH = 98,
    KEY_HOME = 102, KEY_UP = 103, KEY_PAGEUP = 104, KEY_LEFT = 105, KEY_RIGHT = 106,
    KEY_END = 107, KEY_DOWN = 108, KEY_PAGEDOWN = 109, KEY_INSERT = 110, KEY_DELETE = 111,
    KEY_KPCOMMA = 121, KEY_F13 = 183,
};

struct Entry {
    std::uint8_t virtualKey;
    std::uint16_t code;
    bool needsNumLock = false;
};

constexpr Entry Single[] = {
    {0x08, KEY_BACKSPACE}, {0x09, KEY_TAB}, {0x0D, KEY_ENTER}, {0x14, KEY_CAPSLOCK},
    {0x1B, KEY_ESC}, {0x20, KEY_SPACE},
    {0x21, KEY_PAGEUP}, {0x22, KEY_PAGEDOWN}, {0x23, KEY_END}, {0x24, KEY_HOME},
    {0x25, KEY_LEFT}, {0x26, KEY_UP}, {0x27, KEY_RIGHT}, {0x28, KEY_DOWN},
    {0x2D, KEY_INSERT}, {0x2E, KEY_DELETE},
    {0x30, KEY_0},
    {0x41, KEY_A}, {0x42, KEY_B}, {0x43, KEY_C}, {0x44, KEY_D}, {0x45, KEY_E}, {0x46, KEY_F},
    {0x47, KEY_G}, {0x48, KEY_H}, {0x49, KEY_I}, {0x4A, KEY_J}, {0x4B, KEY_K}, {0x4C, KEY_L},
    {0x4D, KEY_M}, {0x4E, KEY_N}, {0x4F, KEY_O}, {0x50, KEY_P}, {0x51, KEY_Q}, {0x52, KEY_R},
    {0x53, KEY_S}, {0x54, KEY_T}, {0x55, KEY_U}, {0x56, KEY_V}, {0x57, KEY_W}, {0x58, KEY_X},
    {0x59, KEY_Y}, {0x5A, KEY_Z},
    {0x60, KEY_KP0, true}, {0x61, KEY_KP1, true}, {0x62, KEY_KP2, true}, {0x63, KEY_KP3, true},
    {0x64, KEY_KP4, true}, {0x65, KEY_KP5, true}, {0x66, KEY_KP6, true}, {0x67, KEY_KP7, true},
    {0x68, KEY_KP8, true}, {0x69, KEY_KP9, true},
    {0x6A, KEY_KPASTERISK}, {0x6B, KEY_KPPLUS},
    // The keypad separator has no place on a PC keyboard; KEY_KPCOMMA is
    // the key that carries it on keyboards that have one.
    {0x6C, KEY_KPCOMMA},
    {0x6D, KEY_KPMINUS}, {0x6E, KEY_KPDOT, true}, {0x6F, KEY_KPSLASH},
    {0x7A, KEY_F11}, {0x7B, KEY_F12},
    {0x90, KEY_NUMLOCK}, {0x91, KEY_SCROLLLOCK},
    // The OEM keys at the places the US layout gives them.
    {0xBA, KEY_SEMICOLON}, {0xBB, KEY_EQUAL}, {0xBC, KEY_COMMA}, {0xBD, KEY_MINUS},
    {0xBE, KEY_DOT}, {0xBF, KEY_SLASH}, {0xC0, KEY_GRAVE}, {0xDB, KEY_LEFTBRACE},
    {0xDC, KEY_BACKSLASH}, {0xDD, KEY_RIGHTBRACE}, {0xDE, KEY_APOSTROPHE},
    // 0xDF (VK_OEM_8) has no key in the US or the Russian layout, so
    // Windows types nothing for it there either.
    {0xE2, KEY_102ND}, // the key beside the left Shift
};

// Keysyms of the keys a PC keyboard lacks, as X11/keysymdef.h has them.
constexpr std::uint32_t XK_KP_Separator = 0xFFAC;
constexpr std::uint32_t XK_F13 = 0xFFCA;
constexpr std::uint16_t KEY_F24 = KEY_F13 + 11;

// Runs whose key codes are consecutive too.
struct Run {
    std::uint8_t first, last;
    std::uint16_t firstCode;
};

constexpr Run Runs[] = {
    {0x31, 0x39, KEY_1},   // the digit row, 1 to 9 (0 is at its end)
    {0x70, 0x79, KEY_F1},  // F1 to F10
    {0x7C, 0x87, KEY_F13}, // F13 to F24, found only on keyboards that have them
};

} // namespace

std::uint32_t ownKeysymAt(std::uint16_t code)
{
    if (code == KEY_KPCOMMA) return XK_KP_Separator;
    if (code >= KEY_F13 && code <= KEY_F24) return XK_F13 + (code - KEY_F13);
    return 0;
}

std::optional<KeyPosition> keyPositionOf(std::uint8_t virtualKey)
{
    for (const Run& run : Runs)
        if (virtualKey >= run.first && virtualKey <= run.last) {
            const auto code = static_cast<std::uint16_t>(run.firstCode + (virtualKey - run.first));
            return KeyPosition{code, false, ownKeysymAt(code)};
        }
    for (const Entry& entry : Single)
        if (entry.virtualKey == virtualKey) return KeyPosition{entry.code, entry.needsNumLock, ownKeysymAt(entry.code)};
    return std::nullopt;
}

std::optional<KeyPosition> keyPositionUnseen(std::uint8_t virtualKey)
{
    auto position = keyPositionOf(virtualKey);
    if (position && position->ownKeysym != 0) return std::nullopt;
    return position;
}

} // namespace keys
