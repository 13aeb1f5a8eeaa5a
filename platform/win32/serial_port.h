#pragma once
// The serial-port component on Win32: a COM device polled by a 50 ms timer on
// the thread that created the component.
#include "platform/serial_port.h"
#include "platform/win32/handles.h"
#include "platform/win32/utility_window.h"
#include <array>
#include <cstdint>
#include <string>

namespace platform::win32 {

// Create it on the user-interface thread. Its event handlers may close or
// reopen it, but must not destroy it.
class Win32SerialPort final : public SerialPort {
public:
    // One failed query or read can be a driver's passing fault; a second of
    // them in a row means the device is gone.
    static constexpr unsigned LossAfterMs = 1000;
    static constexpr unsigned FailedPollsBeforeLoss = LossAfterMs / PollingDelayMs;
    static constexpr std::uint32_t QueueSize = 2048;

    Win32SerialPort();
    ~Win32SerialPort() override;
    Win32SerialPort(const Win32SerialPort&) = delete;
    Win32SerialPort& operator=(const Win32SerialPort&) = delete;

    void SetPortName(const std::string& name) override;
    std::string PortName() const override { return portName_; }
    void SetBaudRateValue(std::uint32_t baud) override;
    std::uint32_t BaudRateValue() const override { return baudRate_; }

    bool Open() override;
    void Close() override;
    bool Connected() const override { return handle_.valid(); }
    bool Answers() const override;
    bool LineErrors() const override { return lineErrors_; }

    // The call that refused the last Open or lost the connection, with the
    // system's text; cleared by a successful Open.
    const std::string& LastError() const { return lastError_; }

private:
    static constexpr UINT_PTR TimerId = 1;

    bool refuse(const char* call);
    void poll();
    void pollFailed(const char* call);

    UtilityWindow window_;
    UniqueHandle handle_;
    std::string portName_ = "\\\\.\\COM2";
    std::uint32_t baudRate_ = 9600;
    std::string lastError_;
    unsigned failedPolls_ = 0;
    bool lineErrors_ = false; // reported by the poll that read the chunk
    bool polling_ = false;
    std::array<std::uint8_t, BufferSize> buffer_{};
};

} // namespace platform::win32
