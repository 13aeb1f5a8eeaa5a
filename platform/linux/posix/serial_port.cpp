#include "platform/linux/posix/serial_port.h"
#include "platform/linux/posix/baud_rate.h"
#include "platform/linux/posix/port_list.h"
#include "platform/poll_guard.h"
#include "text/cp1251_unicode.h"
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/serial.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

namespace platform::posix {

namespace {

// "Добавьте пользователя в группу dialout (sudo usermod -aG dialout "
constexpr char AddUserToDialout[] =
    "\xC4\xEE\xE1\xE0\xE2\xFC\xF2\xE5 \xEF\xEE\xEB\xFC\xE7\xEE\xE2\xE0\xF2\xE5\xEB\xFF \xE2 "
    "\xE3\xF0\xF3\xEF\xEF\xF3 dialout (sudo usermod -aG dialout ";
// ") и войдите в систему заново."
constexpr char AndLogInAgain[] =
    ") \xE8 \xE2\xEE\xE9\xE4\xE8\xF2\xE5 \xE2 \xF1\xE8\xF1\xF2\xE5\xEC\xF3 \xE7\xE0\xED\xEE\xE2\xEE.";

std::string effectiveUserName()
{
    if (const passwd* user = getpwuid(geteuid()); user != nullptr && user->pw_name != nullptr)
        return user->pw_name;
    // A shell expands it to the name the system could not tell us.
    return "$USER";
}

std::string failure(const char* call, int error)
{
    return std::string(call) + ": " + std::strerror(error) + " (" + std::to_string(error) + ")";
}

// Raw 8N1 bytes, no handshake of either kind, the modem lines ignored (a
// scanner has no carrier). With the descriptor non-blocking, VMIN 1 makes
// a read with nothing there fail with EAGAIN, so that a read of 0 bytes
// means the tty was hung up, and an idle poll is one system call.
void setLineSettings(termios& settings)
{
    cfmakeraw(&settings);
    settings.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK | IGNPAR);
    settings.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    settings.c_cflag |= CS8 | CLOCAL | CREAD;
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
}

} // namespace

bool needsDialoutAdvice(int error) { return error == EACCES || error == EPERM; }

std::string dialoutAdvice(const std::string& userName)
{
    return AddUserToDialout + text::utf8ToCp1251(userName) + AndLogInAgain;
}

std::string failureAdviceFor(int error)
{
    return needsDialoutAdvice(error) ? dialoutAdvice(effectiveUserName()) : std::string();
}

std::optional<LineErrorCounts> lineErrorCountsOf(int descriptor)
{
    serial_icounter_struct counts{};
    if (ioctl(descriptor, TIOCGICOUNT, &counts) != 0) return std::nullopt;
    return LineErrorCounts{counts.frame, counts.parity, counts.overrun, counts.brk, counts.buf_overrun};
}

bool lineErrorsBetween(const std::optional<LineErrorCounts>& before, const std::optional<LineErrorCounts>& after)
{
    // Unequal rather than larger: a driver may start its counts anew.
    return before && after && *before != *after;
}

TermiosSerialPort::TermiosSerialPort(Timer& pollTimer, std::string sysRoot)
    : timer_(pollTimer), sysRoot_(std::move(sysRoot))
{
    timer_.setEnabled(false);
    timer_.OnTimer = [this] { poll(); };
    timer_.setInterval(PollingDelayMs);
}

TermiosSerialPort::~TermiosSerialPort()
{
    Close();
    timer_.OnTimer = nullptr;
}

void TermiosSerialPort::SetPortName(const std::string& name)
{
    if (!Connected()) portName_ = name;
}

void TermiosSerialPort::SetBaudRateValue(std::uint32_t baud)
{
    baudRate_ = baud;
    if (Connected()) setLineBaudRate(fd_.get(), baud);
}

bool TermiosSerialPort::refuse(const char* call)
{
    const int error = errno;
    lastError_ = failure(call, error);
    advice_ = failureAdviceFor(error);
    release();
    return false;
}

bool TermiosSerialPort::Open()
{
    if (Connected()) return true;
    lastError_.clear();
    advice_.clear();

    if (baudRate_ == 0) {
        // Before the device is touched: opening alone raises DTR.
        errno = EINVAL;
        return refuse("baud rate 0");
    }
    fd_.reset(open(portName_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!fd_) return refuse("open");
    // TIOCEXCL keeps out every other opener but root; the lock keeps out
    // root too, and a second port object of this process.
    if (flock(fd_.get(), LOCK_EX | LOCK_NB) != 0) return refuse("flock");
    if (ioctl(fd_.get(), TIOCEXCL) != 0) return refuse("TIOCEXCL");
    exclusive_ = true;

    termios settings{};
    if (tcgetattr(fd_.get(), &settings) != 0) return refuse("tcgetattr");
    setLineSettings(settings);
    if (tcsetattr(fd_.get(), TCSANOW, &settings) != 0) return refuse("tcsetattr");
    if (!setLineBaudRate(fd_.get(), baudRate_)) return refuse("TCSETS2");
    // A pty has no modem lines and says so; a real port must take them.
    const int lines = TIOCM_RTS | TIOCM_DTR;
    ioctl(fd_.get(), TIOCMBIS, &lines);
    if (tcflush(fd_.get(), TCIOFLUSH) != 0) return refuse("tcflush");
    lineErrorCounts_ = lineErrorCountsOf(fd_.get());

    openedName_ = portName_;
    openedDevice_ = deviceIdentityOf(portName_, sysRoot_);
    timer_.setEnabled(true);
    return true;
}

bool TermiosSerialPort::Reopen()
{
    if (Connected()) return true;
    if (portName_ == openedName_ && !isStableName(portName_) &&
        isOtherDevice(openedDevice_, deviceIdentityOf(portName_, sysRoot_))) {
        lastError_ = "open: another device has this name now";
        advice_.clear();
        return false;
    }
    return Open();
}

void TermiosSerialPort::release()
{
    if (!fd_) return;
    // The tty keeps TIOCEXCL past this close while another holds it open
    // (socat holds its pty), which would lock out the next opener.
    if (exclusive_) ioctl(fd_.get(), TIOCNXCL);
    exclusive_ = false;
    lineErrorCounts_.reset();
    fd_.reset(); // and with it the lock
}

void TermiosSerialPort::Close()
{
    timer_.setEnabled(false);
    release();
}

void TermiosSerialPort::lose(const std::string& reason)
{
    lastError_ = reason;
    Close();
    if (OnConnectionLost) OnConnectionLost(*this);
}

void TermiosSerialPort::poll()
{
    if (!Connected()) return;
    const PollGuard guard(polling_);
    if (!guard.entered()) return;

    const ssize_t received = read(fd_.get(), buffer_.data(), buffer_.size());
    const int readError = errno;
    // The driver counts an error as the byte comes in, before it can be
    // read: counted now, it is one of the bytes read since the last poll.
    // A poll that reads nothing takes up the errors of a break too.
    // A driver that keeps no counts (a pty) kept none at the open either:
    // not asked again at each poll, which would double an idle poll's calls.
    const auto counts = lineErrorCounts_ ? lineErrorCountsOf(fd_.get()) : std::nullopt;
    lineErrors_ = lineErrorsBetween(lineErrorCounts_, counts);
    lineErrorCounts_ = counts;
    if (received > 0) {
        if (OnReceiveData) OnReceiveData(*this, buffer_.data(), static_cast<std::uint32_t>(received));
        return;
    }
    if (received == 0) return lose("read: hang-up");
    if (readError == EINTR || readError == EAGAIN || readError == EWOULDBLOCK) return;
    lose(failure("read", readError));
}

} // namespace platform::posix
