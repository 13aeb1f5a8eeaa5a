#pragma once
// File access for the settings file. Paths and texts are Windows-1251.
#include <stdexcept>
#include <string>

namespace platform {

// Carries the user-facing text, e.g. Cannot open file "C:\x\Tavrino.prm". <reason>
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class FileAccess {
public:
    virtual ~FileAccess() = default;

    // Directory of the running executable, up to and including its last
    // backslash (or the colon of a bare drive), followed by fileName.
    virtual std::string pathBesideExecutable(const std::string& fileName) const = 0;
    // A directory of that name is no file.
    virtual bool fileExists(const std::string& path) const = 0;
    // Whole content; others may only read meanwhile. Throws FileError
    // ("Cannot open file ...").
    virtual std::string readWholeFile(const std::string& path) const = 0;
    // Replaces the file with content in one step: either the old or the new
    // content survives, never a mix. Throws FileError ("Cannot create file ...").
    virtual void replaceWholeFile(const std::string& path, const std::string& content) = 0;
};

inline std::string cannotOpenFileMessage(const std::string& path, const std::string& reason)
{
    return "Cannot open file \"" + path + "\". " + reason;
}

inline std::string cannotCreateFileMessage(const std::string& path, const std::string& reason)
{
    return "Cannot create file \"" + path + "\". " + reason;
}

} // namespace platform
