#pragma once
// Files and folders as the Windows tests set them up and look at them.
#include <optional>
#include <string>
#include <vector>

namespace wintest {

bool exists(const std::wstring& path);
// The names in a folder (with or without a trailing backslash), "." and ".."
// left out, sorted.
std::vector<std::wstring> folderContents(const std::wstring& folder);
// The whole file, read while others may go on using it; none if it cannot be opened.
std::optional<std::string> fileBytes(const std::wstring& path);
bool writeFileBytes(const std::wstring& path, const std::string& bytes);
// The folder with all it holds, read-only files too.
void removeTree(const std::wstring& folder);

} // namespace wintest
