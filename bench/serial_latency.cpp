// Opens one serial port and prints when each data event fires, so a driver on
// the far end of the line can measure the delay; on request it prints the
// process's CPU time. Usage: serial_latency <device> <baud>
//   stdin "cpu"   -> "cpu <microseconds of user plus kernel time>"
//   stdin "close" -> "closed"; for the baseline of an idle message loop
//   stdin "quit"  ends it
//   each event   -> "data <n> <unix time in microseconds>"
#include "platform/win32/serial_port.h"
#include "tests/win/console_commands.h"
#include <windows.h>
#include <cstdlib>
#include <string>

namespace {

using wintest::say;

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

    wintest::runCommandLoop([&](const std::string& line) {
        if (line.rfind("cpu", 0) == 0) {
            say("cpu " + std::to_string(cpuMicroseconds()));
            return true;
        }
        if (line.rfind("close", 0) == 0) {
            port.Close();
            say("closed");
            return true;
        }
        return false;
    });
    return 0;
}
