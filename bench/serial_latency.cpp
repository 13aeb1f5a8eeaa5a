// Opens one serial port and prints when each data event fires, so a driver on
// the far end of the line can measure the delay; on request it prints the
// process's CPU time. Usage: serial_latency <device> <baud>
//   stdin "cpu"   -> "cpu <microseconds of user plus kernel time>"
//   stdin "close" -> "closed"; for the baseline of an idle message loop
//   stdin "quit"  ends it
//   each event   -> "data <n> <unix time in microseconds>"
#include "platform/win32/serial_port.h"
#include <windows.h>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

constexpr UINT CommandMessage = WM_APP + 1;
constexpr UINT QuitCommand = 0;
constexpr UINT CpuCommand = 1;
constexpr UINT CloseCommand = 2;

void say(const std::string& line)
{
    const std::string text = line + "\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()),
              &written, nullptr);
}

std::uint64_t ticks(const FILETIME& time)
{
    return (std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime;
}

long long unixMicroseconds()
{
    FILETIME now{};
    GetSystemTimePreciseAsFileTime(&now);
    constexpr std::uint64_t UnixEpoch = 116444736000000000ULL; // 1970 in 100 ns since 1601
    return static_cast<long long>((ticks(now) - UnixEpoch) / 10);
}

long long cpuMicroseconds()
{
    FILETIME created{}, exited{}, kernel{}, user{};
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    return static_cast<long long>((ticks(kernel) + ticks(user)) / 10);
}

// Off the user-interface thread, so a blocking read never delays a poll.
void readCommands(DWORD uiThread)
{
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    std::string pending;
    char chunk[256];
    DWORD got = 0;
    while (ReadFile(input, chunk, sizeof(chunk), &got, nullptr) && got > 0) {
        pending.append(chunk, got);
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            const UINT command = line.rfind("cpu", 0) == 0     ? CpuCommand
                                 : line.rfind("close", 0) == 0 ? CloseCommand
                                                               : QuitCommand;
            PostThreadMessageW(uiThread, CommandMessage, command, 0);
        }
    }
    PostThreadMessageW(uiThread, CommandMessage, QuitCommand, 0);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        say("usage: serial_latency <device> <baud>");
        return 2;
    }
    platform::win32::Win32SerialPort port;
    port.OnReceiveData = [](platform::SerialPort&, const std::uint8_t*, std::uint32_t size) {
        say("data " + std::to_string(size) + " " + std::to_string(unixMicroseconds()));
    };
    port.OnConnectionLost = [](platform::SerialPort&) { say("lost"); };
    port.SetPortName(argv[1]);
    port.SetBaudRateValue(static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10)));
    if (!port.Open()) {
        say("open failed " + port.LastError());
        return 1;
    }
    say("open ok");

    MSG message{};
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
    std::thread(readCommands, GetCurrentThreadId()).detach();
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (message.hwnd != nullptr || message.message != CommandMessage) {
            DispatchMessageW(&message);
            continue;
        }
        if (message.wParam == QuitCommand) break;
        if (message.wParam == CloseCommand) {
            port.Close();
            say("closed");
        } else {
            say("cpu " + std::to_string(cpuMicroseconds()));
        }
    }
    return 0;
}
