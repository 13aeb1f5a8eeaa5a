#pragma once
// One table of scanned bytes and the keys a window receives for them, the
// same on every Linux desktop Tavrino types on (X, wlroots, KWin, XWayland):
// each session's whole-program test scans it into its key logger and
// expects these keysym names, in order. Bytes that are never pressed give
// nothing: modifiers, STX and ETX, the Windows key, Print Screen, and the
// keys a PC keyboard lacks, whose places the keymaps give to other keys.
#include <string>
#include <vector>

namespace tests {

struct KeyRule {
    const char* name;
    std::string bytes;
    std::vector<std::string> keys;
};

inline const std::vector<KeyRule>& keyRules()
{
    static const std::vector<KeyRule> rules = {
        {"a keypad digit is a digit whatever Num Lock says", "\x61", {"KP_1"}},
        {"the keypad point too", "\x6E", {"KP_Decimal"}},
        {"a keypad operator needs no Num Lock", "\x6B", {"KP_Add"}},
        {"punctuation at its US places", "\xBD\xBE\xBA", {"minus", "period", "semicolon"}},
        {"editing keys", "\x09\x20\x08", {"Tab", "space", "BackSpace"}},
        {"function keys", "\x70\x7B", {"F1", "F12"}},
        {"Ctrl, Shift, Alt, STX, ETX, the Windows key, Print Screen", "\x11\x10\x12\x02\x03\x5B\x2C", {}},
        {"F13 to F24 and the keypad separator",
         "\x7C\x7D\x7E\x7F\x80\x81\x82\x83\x84\x85\x86\x87\x6C", {}},
        {"Caps Lock stays on across a keypad digit, whose Num Lock is its own", "\x14\x41\x61\x42\x14",
         {"Caps_Lock", "A", "KP_1", "B", "Caps_Lock"}},
        {"Enter", "\x0D", {"Return"}},
    };
    return rules;
}

// The whole table as one scan, and the keys expected of it.
inline std::string keyRulesScan()
{
    std::string scan;
    for (const KeyRule& rule : keyRules()) scan += rule.bytes;
    return scan;
}

inline std::vector<std::string> keyRulesKeys()
{
    std::vector<std::string> keys;
    for (const KeyRule& rule : keyRules()) keys.insert(keys.end(), rule.keys.begin(), rule.keys.end());
    return keys;
}

} // namespace tests
