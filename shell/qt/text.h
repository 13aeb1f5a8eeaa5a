#pragma once
// The program's texts are Windows-1251 bytes; Qt takes Unicode. The table is
// our own, so no codec of the system's is needed.
#include <QString>
#include <string>
#include <string_view>

namespace shell::qt {

QString fromCp1251(std::string_view text);
// "?" for each character the code page lacks.
std::string toCp1251(const QString& text);

} // namespace shell::qt
