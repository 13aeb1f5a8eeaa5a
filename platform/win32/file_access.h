#pragma once
// The settings file on a Windows file system. Paths and texts are
// Windows-1251; the W functions get them converted explicitly.
#include "platform/files.h"

namespace platform::win32 {

class Win32FileAccess final : public platform::FileAccess {
public:
    std::string pathBesideExecutable(const std::string& fileName) const override;
    bool fileExists(const std::string& path) const override;
    std::string readWholeFile(const std::string& path) const override;
    // Writes a temporary file beside the target, flushes it and renames it
    // over the target in one step, so a failure leaves the old file as it was.
    // A read-only target is refused, as creating it would be.
    void replaceWholeFile(const std::string& path, const std::string& content) override;
};

} // namespace platform::win32
