#include "settings/name_value_lines.h"
#include "text/cp1251_case.h"

namespace settings {

std::vector<std::string> splitLines(std::string_view content)
{
    content = content.substr(0, content.find('\0'));
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t end = content.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(content.substr(start));
            break;
        }
        lines.emplace_back(content.substr(start, end - start));
        if (content[end] == '\r' && end + 1 < content.size() && content[end + 1] == '\n') ++end;
        start = end + 1;
    }
    return lines;
}

std::string findValue(const std::vector<std::string>& lines, std::string_view name)
{
    for (const std::string& line : lines) {
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        if (text::equalIgnoringCaseCp1251(std::string_view(line).substr(0, equals), name))
            return line.substr(equals + 1);
    }
    return {};
}

} // namespace settings
