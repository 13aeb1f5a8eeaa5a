#include "shell/qt/text.h"
#include "text/cp1251_unicode.h"

namespace shell::qt {

QString fromCp1251(std::string_view text)
{
    QString result;
    result.reserve(static_cast<qsizetype>(text.size()));
    // Every character of the code page lies in the Basic Multilingual Plane.
    for (const char byte : text)
        result += QChar(static_cast<char16_t>(text::unicodeOfCp1251(static_cast<unsigned char>(byte))));
    return result;
}

std::string toCp1251(const QString& text)
{
    std::string result;
    result.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar character : text) {
        const auto byte = text::cp1251OfUnicode(character.unicode());
        result += byte ? static_cast<char>(*byte) : '?';
    }
    return result;
}

} // namespace shell::qt
