#pragma once
// The settings file on a Windows file system: UTF-16 paths straight from
// GetModuleFileNameW to CreateFileW and MoveFileExW.
#include "platform/files.h"

namespace platform::win32 {

class Win32FileAccess final : public platform::FileAccess {
public:
    Path pathBesideExecutable(const Path& fileName) const override;
    bool fileExists(const Path& path) const override;
    std::string readWholeFile(const Path& path) const override;
    // Writes a temporary file beside the target, flushes it and renames it
    // over the target in one step, so a failure leaves the old file as it was.
    // A read-only target is refused, as creating it would be.
    void replaceWholeFile(const Path& path, const std::string& content) override;
};

} // namespace platform::win32
