#pragma once
// The name-value lines of the settings file.
#include <string>
#include <string_view>
#include <vector>

namespace settings {

// Lines end at CR, at LF, or at CR LF taken together; LF CR is two ends with
// an empty line between. A last line without an end counts. Everything from
// the first NUL byte on is ignored.
std::vector<std::string> splitLines(std::string_view content);

// The text after the first "=" of the first line whose text before that "="
// equals name, letter case not considered; empty when no line matches.
// Lines without "=" never match, and nothing is trimmed.
std::string findValue(const std::vector<std::string>& lines, std::string_view name);

} // namespace settings
