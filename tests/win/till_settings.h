#pragma once
// The pieces of a till that the whole-program tests share: a Tavrino.prm that
// connects to a port and types into the "Scan Receiver" window, and the
// scanner's end of the virtual cable (COM8 unless told, with_serial_pair.sh).
#include "platform/win32/handles.h"
#include <string>

namespace wintest {

// Windows-1251 bytes of a settings file: activation of the window of that
// title on, the port (COM7 unless told) at 9600.
inline std::string tillSettings(bool maximize = false, int delay = 10, const std::string& port = "COM7",
                                const std::string& title = "scan receiver")
{
    // "Заголовок активизируемого приложения", "Активизировать приложение"=да
    std::string file = "\xC7\xE0\xE3\xEE\xEB\xEE\xE2\xEE\xEA \xE0\xEA\xF2\xE8\xE2\xE8\xE7\xE8\xF0\xF3\xE5"
                       "\xEC\xEE\xE3\xEE \xEF\xF0\xE8\xEB\xEE\xE6\xE5\xED\xE8\xFF=" +
                       title +
                       "\r\n"
                       "\xC0\xEA\xF2\xE8\xE2\xE8\xE7\xE8\xF0\xEE\xE2\xE0\xF2\xFC \xEF\xF0\xE8\xEB\xEE"
                       "\xE6\xE5\xED\xE8\xE5=\xE4\xE0\r\n";
    if (maximize) // "Максимизировать приложение"=ДА
        file += "\xCC\xE0\xEA\xF1\xE8\xEC\xE8\xE7\xE8\xF0\xEE\xE2\xE0\xF2\xFC \xEF\xF0\xE8\xEB\xEE\xE6"
                "\xE5\xED\xE8\xE5=\xC4\xC0\r\n";
    // "Задержка"
    file += "ComPort=" + port + "\r\nBaudRate=9600\r\n\xC7\xE0\xE4\xE5\xF0\xE6\xEA\xE0=" + std::to_string(delay) + "\r\n";
    return file;
}

class Scanner {
public:
    explicit Scanner(const wchar_t* device = L"\\\\.\\COM8")
        : port_(CreateFileW(device, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr))
    {
    }
    bool opened() const { return port_.valid(); }
    void send(const std::string& bytes) const
    {
        DWORD written = 0;
        WriteFile(port_.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    }

private:
    platform::win32::UniqueHandle port_;
};

} // namespace wintest
