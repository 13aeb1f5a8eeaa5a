#pragma once
// File access for the settings file. File contents are Windows-1251 bytes;
// paths are the system's own (UTF-16 on Windows, the file system's bytes
// elsewhere) and never pass through that code page: a folder named outside
// it ("José", "Әлия") stays itself.
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

#ifdef _WIN32
using Path = std::wstring;
#else
using Path = std::string;
#endif

// A text of the program's own, all ASCII, as a path or part of one.
inline Path asciiPath(std::string_view text) { return Path(text.begin(), text.end()); }

// Carries the user-facing text, e.g. Cannot open file "C:\x\Tavrino.prm". <reason>,
// in the paths' own form so that the path reads right in the box.
class FileError : public std::runtime_error {
public:
    explicit FileError(Path text) : std::runtime_error(asciiOnly(text)), text_(std::move(text)) {}
    const Path& text() const { return text_; }

private:
    static std::string asciiOnly(const Path& text)
    {
        std::string narrow;
        for (const auto c : text)
            narrow += static_cast<unsigned>(c) < 0x80 ? static_cast<char>(c) : '?';
        return narrow;
    }

    Path text_;
};

class FileAccess {
public:
    virtual ~FileAccess() = default;

    // Directory of the running executable, up to and including its last
    // backslash (or the colon of a bare drive), followed by fileName.
    virtual Path pathBesideExecutable(const Path& fileName) const = 0;
    // Where the program keeps a file of its own: beside the executable,
    // unless the system has a place for settings that it prefers.
    virtual Path settingsFilePath(const Path& fileName) const { return pathBesideExecutable(fileName); }
    // A directory of that name is no file.
    virtual bool fileExists(const Path& path) const = 0;
    // Whole content; others may only read meanwhile. Throws FileError
    // ("Cannot open file ...").
    virtual std::string readWholeFile(const Path& path) const = 0;
    // Replaces the file with content in one step: either the old or the new
    // content survives, never a mix. Throws FileError ("Cannot create file ...").
    virtual void replaceWholeFile(const Path& path, const std::string& content) = 0;
};

inline Path cannotOpenFileMessage(const Path& path, const Path& reason)
{
    return asciiPath("Cannot open file \"") + path + asciiPath("\". ") + reason;
}

inline Path cannotCreateFileMessage(const Path& path, const Path& reason)
{
    return asciiPath("Cannot create file \"") + path + asciiPath("\". ") + reason;
}

} // namespace platform
