#include "platform/win32/executable_path.h"
#include <windows.h>

namespace platform::win32 {

std::wstring executablePath()
{
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return {};
        if (length < buffer.size()) {
            buffer.resize(length);
            return buffer;
        }
        // Truncated: only a longer buffer tells how long the path is.
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace platform::win32
