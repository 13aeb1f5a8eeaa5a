#include "platform/win32/file_access.h"
#include "platform/win32/executable_path.h"
#include "platform/win32/handles.h"
#include "platform/win32/text.h"
#include <windows.h>
#include <atomic>

namespace platform::win32 {

namespace {

[[noreturn]] void throwCannotOpen(const Path& path, DWORD error)
{
    throw FileError(cannotOpenFileMessage(path, systemErrorMessage(error)));
}

[[noreturn]] void throwCannotCreate(const Path& path, DWORD error)
{
    throw FileError(cannotCreateFileMessage(path, systemErrorMessage(error)));
}

// A fresh name beside the target, created here so no one else has it.
UniqueHandle createTemporaryBeside(const std::wstring& target, std::wstring& temporaryPath)
{
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporaryPath = target + L"." + std::to_wstring(GetCurrentProcessId()) + L"-" +
                        std::to_wstring(++counter) + L".tmp";
        UniqueHandle file(CreateFileW(temporaryPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file) return file;
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
            SetLastError(error);
            return {};
        }
    }
    SetLastError(ERROR_FILE_EXISTS);
    return {};
}

bool writeAll(HANDLE file, const std::string& content)
{
    std::size_t done = 0;
    while (done < content.size()) {
        const std::size_t left = content.size() - done;
        const DWORD piece = left > 0x10000000 ? 0x10000000 : static_cast<DWORD>(left);
        DWORD written = 0;
        if (!WriteFile(file, content.data() + done, piece, &written, nullptr)) return false;
        if (written == 0) {
            SetLastError(ERROR_WRITE_FAULT);
            return false;
        }
        done += written;
    }
    return true;
}

} // namespace

Path Win32FileAccess::pathBesideExecutable(const Path& fileName) const
{
    const std::wstring module = executablePath();
    const std::size_t end = module.find_last_of(L"\\:");
    const std::wstring directory = end == std::wstring::npos ? std::wstring() : module.substr(0, end + 1);
    return directory + fileName;
}

bool Win32FileAccess::fileExists(const Path& path) const
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::string Win32FileAccess::readWholeFile(const Path& path) const
{
    UniqueHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) throwCannotOpen(path, GetLastError());

    std::string content;
    LARGE_INTEGER size{};
    if (GetFileSizeEx(file.get(), &size) && size.QuadPart > 0)
        content.reserve(static_cast<std::size_t>(size.QuadPart));
    char buffer[64 * 1024];
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(file.get(), buffer, sizeof(buffer), &read, nullptr))
            throwCannotOpen(path, GetLastError());
        if (read == 0) return content;
        content.append(buffer, read);
    }
}

void Win32FileAccess::replaceWholeFile(const Path& path, const std::string& content)
{
    const std::wstring& target = path;

    // Creating over a read-only file fails on Windows; a rename would not
    // everywhere (Wine replaces it), so refuse it the same way here.
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
        throwCannotCreate(path, ERROR_ACCESS_DENIED);

    std::wstring temporary;
    UniqueHandle file = createTemporaryBeside(target, temporary);
    if (!file) throwCannotCreate(path, GetLastError());

    DWORD error = ERROR_SUCCESS;
    if (!writeAll(file.get(), content) || !FlushFileBuffers(file.get())) error = GetLastError();
    file.reset();
    // One rename, not ReplaceFileW: without a backup name ReplaceFileW can
    // fail after the old file is already gone.
    if (error == ERROR_SUCCESS &&
        !MoveFileExW(temporary.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        error = GetLastError();
    if (error != ERROR_SUCCESS) {
        DeleteFileW(temporary.c_str());
        throwCannotCreate(path, error);
    }
}

} // namespace platform::win32
