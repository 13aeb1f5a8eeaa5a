#include "platform/win32/serial_port.h"
#include "platform/win32/line_errors.h"
#include "platform/win32/text.h"
#include "platform/poll_guard.h"
#include <algorithm>

namespace platform::win32 {

namespace {

void setLineSettings(DCB& dcb, std::uint32_t baudRate)
{
    dcb.BaudRate = baudRate;
    dcb.ByteSize = 8;
    dcb.StopBits = ONESTOPBIT;
    dcb.Parity = NOPARITY;
    dcb.fParity = FALSE;
    dcb.fBinary = TRUE;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    // Scanners send NULs as data, and another program may have left these
    // on; with fAbortOnError every read fails after one line error.
    dcb.fNull = FALSE;
    dcb.fErrorChar = FALSE;
    dcb.fAbortOnError = FALSE;
}

} // namespace

Win32SerialPort::Win32SerialPort()
    : window_([this](UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
          if (message != WM_TIMER || wParam != TimerId) return std::nullopt;
          poll();
          return 0;
      })
{
}

Win32SerialPort::~Win32SerialPort() { Close(); }

void Win32SerialPort::SetPortName(const std::string& name)
{
    if (!Connected()) portName_ = name;
}

void Win32SerialPort::SetBaudRateValue(std::uint32_t baud)
{
    baudRate_ = baud;
    if (!Connected()) return;
    DCB dcb{};
    dcb.DCBlength = sizeof(dcb);
    if (GetCommState(handle_.get(), &dcb)) {
        dcb.BaudRate = baud;
        SetCommState(handle_.get(), &dcb);
    }
}

namespace {

std::string failure(const char* call)
{
    const DWORD code = GetLastError();
    return std::string(call) + ": " + systemErrorText(code) + " (" + std::to_string(code) + ")";
}

} // namespace

bool Win32SerialPort::refuse(const char* call)
{
    lastError_ = failure(call);
    handle_.reset();
    return false;
}

bool Win32SerialPort::Open()
{
    if (Connected()) return true;
    lastError_.clear();
    failedPolls_ = 0;

    handle_.reset(CreateFileW(toWide(portName_).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              OPEN_EXISTING, 0, nullptr));
    if (!handle_) return refuse("CreateFile");

    DCB dcb{};
    dcb.DCBlength = sizeof(dcb);
    if (!GetCommState(handle_.get(), &dcb)) return refuse("GetCommState");
    setLineSettings(dcb, baudRate_);
    if (!SetCommState(handle_.get(), &dcb)) return refuse("SetCommState");
    if (!PurgeComm(handle_.get(), PURGE_RXCLEAR | PURGE_TXCLEAR | PURGE_RXABORT | PURGE_TXABORT))
        return refuse("PurgeComm");
    if (!SetupComm(handle_.get(), QueueSize, QueueSize)) return refuse("SetupComm");

    // Reads return at once with whatever is waiting, so a poll never blocks.
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = MAXDWORD;
    if (!SetCommTimeouts(handle_.get(), &timeouts)) return refuse("SetCommTimeouts");

    if (SetTimer(window_.handle(), TimerId, PollingDelayMs, nullptr) == 0)
        return refuse("SetTimer");
    return true;
}

bool Win32SerialPort::Answers() const
{
    // Reads the line settings only: unlike ClearCommError it leaves the
    // latched errors for the next poll.
    DCB dcb{};
    dcb.DCBlength = sizeof(dcb);
    return Connected() && GetCommState(handle_.get(), &dcb) != FALSE;
}

void Win32SerialPort::Close()
{
    if (!Connected()) return;
    KillTimer(window_.handle(), TimerId);
    handle_.reset();
    failedPolls_ = 0;
}

void Win32SerialPort::poll()
{
    if (!Connected()) return;
    const PollGuard guard(polling_);
    if (!guard.entered()) return;

    DWORD errors = 0;
    COMSTAT status{};
    if (!ClearCommError(handle_.get(), &errors, &status)) return pollFailed("ClearCommError");
    // Latched since the last call, so they belong to the bytes that came
    // meanwhile: those read now.
    lineErrors_ = lineErrorsIn(errors);
    const DWORD wanted = std::min<DWORD>(status.cbInQue, BufferSize);
    DWORD received = 0;
    if (wanted > 0 && !ReadFile(handle_.get(), buffer_.data(), wanted, &received, nullptr))
        return pollFailed("ReadFile");
    failedPolls_ = 0;
    if (received > 0 && OnReceiveData) OnReceiveData(*this, buffer_.data(), received);
}

void Win32SerialPort::pollFailed(const char* call)
{
    if (++failedPolls_ < FailedPollsBeforeLoss) return;
    lastError_ = failure(call);
    Close();
    if (OnConnectionLost) OnConnectionLost(*this);
}

} // namespace platform::win32
