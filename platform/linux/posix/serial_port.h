#pragma once
// The serial-port component on Linux: a tty device (/dev/ttyUSB0, a
// /dev/serial/by-id link, a pty) polled by a 50 ms timer on the
// user-interface thread.
#include "platform/linux/posix/device_identity.h"
#include "platform/linux/posix/unique_fd.h"
#include "platform/serial_port.h"
#include "platform/timer.h"
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace platform::posix {

// An open that failed with this errno is the user's missing membership of
// the group that owns the serial devices (EACCES, EPERM).
bool needsDialoutAdvice(int error);
// "Добавьте пользователя в группу dialout (sudo usermod -aG dialout ИМЯ) и
// войдите в систему заново." in Windows-1251, ИМЯ being the user name given
// in UTF-8 (the system's own bytes).
std::string dialoutAdvice(const std::string& userName);
// The advice after an open that failed with that errno, for the effective
// user of this process; empty when there is none.
std::string failureAdviceFor(int error);

// The driver's counts of received bytes that came with a line error
// (TIOCGICOUNT).
struct LineErrorCounts {
    int frame = 0;
    int parity = 0;
    int overrun = 0;
    int breaks = 0;
    int bufferOverrun = 0;
    bool operator==(const LineErrorCounts&) const = default;
};
// Nothing for a driver that keeps no such counts (a pty, some USB adapters).
std::optional<LineErrorCounts> lineErrorCountsOf(int descriptor);
// The line reported errors from the one reading to the other; never when
// either is missing.
bool lineErrorsBetween(const std::optional<LineErrorCounts>& before, const std::optional<LineErrorCounts>& after);

// Create it on the user-interface thread. Its event handlers may close or
// reopen it, but must not destroy it.
class TermiosSerialPort final : public SerialPort {
public:
    // The timer is this port's: it polls every PollingDelayMs while the
    // port is open and is off otherwise. It must outlive the port.
    // sysRoot stands in for /sys in tests.
    explicit TermiosSerialPort(Timer& pollTimer, std::string sysRoot = "/sys");
    ~TermiosSerialPort() override;
    TermiosSerialPort(const TermiosSerialPort&) = delete;
    TermiosSerialPort& operator=(const TermiosSerialPort&) = delete;

    void SetPortName(const std::string& name) override;
    std::string PortName() const override { return portName_; }
    // Applied to an open port at once (as far as the driver takes it).
    void SetBaudRateValue(std::uint32_t baud) override;
    std::uint32_t BaudRateValue() const override { return baudRate_; }

    // Opens the device exclusively (TIOCEXCL and flock: a second opener,
    // root included, finds it busy), raw 8N1 without flow control, RTS and
    // DTR on, input queue flushed.
    bool Open() override;
    // Refuses a bare node (/dev/ttyUSB0) that sysfs shows is another device
    // than the one last opened under that name; a /dev/serial/by-id name is
    // the same device by construction.
    bool Reopen() override;
    void Close() override;
    bool Connected() const override { return static_cast<bool>(fd_); }
    std::string FailureAdvice() const override { return advice_; }
    // Counted by the driver since the last poll, or the open.
    bool LineErrors() const override { return lineErrors_; }

    // Reads what is waiting, at most BufferSize bytes, and hands it over;
    // a device that is gone closes the port and raises OnConnectionLost.
    void poll();

    // The call that refused the last Open or lost the connection, with the
    // system's text; cleared by a successful Open.
    const std::string& LastError() const { return lastError_; }
    // The open descriptor, -1 when closed (for tests and diagnostics).
    int descriptor() const { return fd_.get(); }

private:
    bool refuse(const char* call);
    void lose(const std::string& reason);
    void release();

    Timer& timer_;
    std::string sysRoot_;
    std::string openedName_;       // the name of the last successful open
    DeviceIdentity openedDevice_;  // and the device it was then
    UniqueFd fd_;
    bool exclusive_ = false; // TIOCEXCL is ours to undo
    std::string portName_ = "/dev/ttyS1";
    std::uint32_t baudRate_ = 9600;
    std::string lastError_;
    std::string advice_;
    bool polling_ = false;
    std::optional<LineErrorCounts> lineErrorCounts_; // at the last poll of this open
    bool lineErrors_ = false;
    std::array<std::uint8_t, BufferSize> buffer_{};
};

} // namespace platform::posix
