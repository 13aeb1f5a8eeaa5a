#pragma once
// The serial-port component: opens a named device with the fixed line settings
// (8N1, no handshake, RTS and DTR on), polls it every 50 ms on the
// user-interface thread and hands over what it read.
#include <cstdint>
#include <functional>
#include <string>

namespace platform {

class SerialPort {
public:
    static constexpr std::uint32_t BufferSize = 2048;
    static constexpr unsigned PollingDelayMs = 50;

    virtual ~SerialPort() = default;

    // Device name such as "\\.\COM3" or "/dev/ttyUSB0"; taken only while the
    // port is closed.
    virtual void SetPortName(const std::string& name) = 0;
    virtual std::string PortName() const = 0;
    virtual void SetBaudRateValue(std::uint32_t baud) = 0;
    virtual std::uint32_t BaudRateValue() const = 0;

    // True when the port is open afterwards; an open port stays as it is.
    virtual bool Open() = 0;
    // Opens the device that was open last under this name again, and no
    // other: a device that has taken over the name meanwhile is refused.
    // Where the system cannot tell devices apart, the same as Open.
    virtual bool Reopen() { return Open(); }
    virtual void Close() = 0;
    virtual bool Connected() const = 0;
    // An open port whose device still answers the system. After a sleep a
    // USB adapter's handle can stay open on a device that is gone.
    virtual bool Answers() const { return Connected(); }
    // Windows-1251 advice for the user after a failed Open (what to change
    // so that it opens), shown below the warning; empty when there is none.
    virtual std::string FailureAdvice() const { return {}; }
    // True while OnReceiveData runs for a chunk read when the line reported
    // a framing, parity, overrun or break error: a wrong baud rate, a noisy
    // line, a cable plugged in while the device sends. Such bytes are noise.
    // A driver that counts no such errors (a pty) never reports one.
    virtual bool LineErrors() const { return false; }

    // Raised by a poll that read 1..BufferSize bytes; DataPtr is valid only
    // during the call.
    std::function<void(SerialPort& Sender, const std::uint8_t* DataPtr, std::uint32_t DataSize)>
        OnReceiveData;
    // Raised once when an open port's handle has failed for good (device
    // unplugged, far end gone); the port is already closed by then.
    std::function<void(SerialPort& Sender)> OnConnectionLost;
};

} // namespace platform
