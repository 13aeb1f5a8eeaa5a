#pragma once
// The settings file's bytes as Windows-1251 text. Notepad has saved as UTF-8
// since Windows 10 1903, so a file an integrator edited there is taken in
// too: one that starts with the UTF-8 byte-order mark, or that is valid
// UTF-8 throughout with at least one multi-byte sequence, is converted. A
// file Tavrino saved never passes for UTF-8: its entry names are Cyrillic
// in Windows-1251, which is no valid UTF-8.
#include <string>
#include <string_view>

namespace settings {

// Everything from the first NUL byte on is ignored, as the reader does.
std::string fileTextAsCp1251(std::string_view content);

} // namespace settings
