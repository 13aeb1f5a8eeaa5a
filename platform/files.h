#pragma once
// File access for the settings file. File contents are Windows-1251 bytes;
// paths are UTF-16, as the system gives them, and never pass through that
// code page: a folder named outside it ("José", "Әлия") stays itself.
#include <stdexcept>
#include <string>

namespace platform {

using Path = std::wstring;

// Carries the user-facing text, e.g. Cannot open file "C:\x\Tavrino.prm". <reason>,
// in UTF-16 so that the path reads right in the box.
class FileError : public std::runtime_error {
public:
    explicit FileError(std::wstring text) : std::runtime_error(asciiOnly(text)), text_(std::move(text)) {}
    const std::wstring& text() const { return text_; }

private:
    static std::string asciiOnly(const std::wstring& text)
    {
        std::string narrow;
        for (const wchar_t c : text) narrow += c < 0x80 ? static_cast<char>(c) : '?';
        return narrow;
    }

    std::wstring text_;
};

class FileAccess {
public:
    virtual ~FileAccess() = default;

    // Directory of the running executable, up to and including its last
    // backslash (or the colon of a bare drive), followed by fileName.
    virtual Path pathBesideExecutable(const Path& fileName) const = 0;
    // A directory of that name is no file.
    virtual bool fileExists(const Path& path) const = 0;
    // Whole content; others may only read meanwhile. Throws FileError
    // ("Cannot open file ...").
    virtual std::string readWholeFile(const Path& path) const = 0;
    // Replaces the file with content in one step: either the old or the new
    // content survives, never a mix. Throws FileError ("Cannot create file ...").
    virtual void replaceWholeFile(const Path& path, const std::string& content) = 0;
};

inline std::wstring cannotOpenFileMessage(const Path& path, const std::wstring& reason)
{
    return L"Cannot open file \"" + path + L"\". " + reason;
}

inline std::wstring cannotCreateFileMessage(const Path& path, const std::wstring& reason)
{
    return L"Cannot create file \"" + path + L"\". " + reason;
}

} // namespace platform
