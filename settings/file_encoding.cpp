#include "settings/file_encoding.h"
#include "text/cp1251_unicode.h"
#include <algorithm>

namespace settings {

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

bool hasMultiByteSequence(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

} // namespace

std::string fileTextAsCp1251(std::string_view content)
{
    content = content.substr(0, content.find('\0'));
    if (content.starts_with(ByteOrderMark)) return text::utf8ToCp1251(content.substr(ByteOrderMark.size()));
    if (hasMultiByteSequence(content) && text::isValidUtf8(content)) return text::utf8ToCp1251(content);
    return std::string(content);
}

} // namespace settings
