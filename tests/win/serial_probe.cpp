// Drives one Win32SerialPort for the Wine tests. Commands arrive on stdin, one
// a line; every event is reported on stdout as one line:
//   open <device> <baud>  -> "open ok" | "open failed <why>"
//   close                 -> "closed"
//   state                 -> "state open" | "state closed"
//   baud <n>              -> "baud set"; applies at once to an open port
//   close-in-event        -> "armed"; the next data event closes the port
//                            from inside its handler
//   stall <ms>            -> "armed"; the next data event blocks the thread
//                            that long, as the relay does while typing
//   quit
//   data events           -> "data <n> <hex>"
//   connection lost       -> "lost <why>"
#include "platform/win32/serial_port.h"
#include "tests/win/console_commands.h"
#include <windows.h>
#include <sstream>
#include <string>
#include <utility>

namespace {

using wintest::say;

std::string hex(const std::uint8_t* data, std::uint32_t size)
{
    static constexpr char Digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(size * 2);
    for (std::uint32_t i = 0; i < size; ++i) {
        text += Digits[data[i] >> 4];
        text += Digits[data[i] & 0x0f];
    }
    return text;
}

} // namespace

int main()
{
    platform::win32::Win32SerialPort port;
    bool closeInEvent = false;
    DWORD stallMs = 0;
    port.OnReceiveData = [&](platform::SerialPort& sender, const std::uint8_t* data,
                             std::uint32_t size) {
        say("data " + std::to_string(size) + " " + hex(data, size));
        if (stallMs != 0) {
            Sleep(std::exchange(stallMs, 0));
            say("stalled");
        }
        if (std::exchange(closeInEvent, false)) sender.Close();
    };
    // As the link control does: show the closed state, which closes again.
    port.OnConnectionLost = [&port](platform::SerialPort& sender) {
        say("lost " + port.LastError());
        sender.Close();
    };

    wintest::runCommandLoop([&](const std::string& line) {
        std::istringstream words(line);
        std::string verb;
        words >> verb;
        if (verb == "open") {
            std::string device;
            std::uint32_t baud = 0;
            words >> device >> baud;
            port.SetPortName(device);
            port.SetBaudRateValue(baud);
            say(port.Open() ? "open ok" : "open failed " + port.LastError());
        } else if (verb == "close") {
            port.Close();
            say("closed");
        } else if (verb == "state") {
            say(port.Connected() ? "state open" : "state closed");
        } else if (verb == "baud") {
            std::uint32_t baud = 0;
            words >> baud;
            port.SetBaudRateValue(baud);
            say("baud set");
        } else if (verb == "close-in-event") {
            closeInEvent = true;
            say("armed");
        } else if (verb == "stall") {
            words >> stallMs;
            say("armed");
        } else if (verb == "quit") {
            return false;
        } else {
            say("unknown " + line);
        }
        return true;
    });
    return 0;
}
