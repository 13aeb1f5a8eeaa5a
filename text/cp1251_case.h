#pragma once
// Letter case of Windows-1251 text, by the code page's own letter pairs
// (Latin and Cyrillic), so it is the same on every machine whatever its locale.
#include <string>
#include <string_view>

namespace text {

unsigned char toUpperCp1251(unsigned char byte);
std::string toUpperCp1251(std::string_view text);
bool equalIgnoringCaseCp1251(std::string_view a, std::string_view b);

} // namespace text
