#pragma once
// What the text mode types for a byte: the Windows-1251 character it
// encodes, whatever the keyboard layout says.
#include <optional>
#include <string>

namespace relay {

// CR is Enter, TAB is Tab, and GS (0x1D) the group separator that a till
// reading marking codes from the keyboard waits for. LF is not pressed, so
// a CR LF suffix gives one Enter; nor is any other control byte, or 0x98,
// which holds no letter.
std::optional<char32_t> characterToType(unsigned char byte);

// The byte as a balloon names it: a printable one as itself, a control
// byte as "0x1D".
std::string shownCharacter(unsigned char byte);

} // namespace relay
