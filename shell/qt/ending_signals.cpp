#include "shell/qt/ending_signals.h"
#include <cerrno>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace shell::qt {

namespace {

// The handler's only way out; one program has one set of handlers.
volatile std::sig_atomic_t pipeWriteEnd = -1;

extern "C" void writeSignalToPipe(int signal)
{
    const int savedErrno = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    // A full pipe already holds an ending: nothing more to say.
    [[maybe_unused]] const ssize_t written = ::write(pipeWriteEnd, &number, 1);
    errno = savedErrno;
}

} // namespace

EndingSignals::EndingSignals(std::function<void()> onEnd)
    : onEnd_(std::move(onEnd))
{
    int ends[2] = {-1, -1};
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) throw std::system_error(errno, std::generic_category(), "pipe2");
    readEnd_.reset(ends[0]);
    writeEnd_.reset(ends[1]);
    notifier_ = std::make_unique<QSocketNotifier>(readEnd_.get(), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { drain(); });
    pipeWriteEnd = writeEnd_.get();
    struct sigaction action {};
    action.sa_handler = writeSignalToPipe;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < Handled.size(); ++i) sigaction(Handled[i], &action, &former_[i]);
}

EndingSignals::~EndingSignals()
{
    for (std::size_t i = 0; i < Handled.size(); ++i) sigaction(Handled[i], &former_[i], nullptr);
    pipeWriteEnd = -1;
}

void EndingSignals::drain()
{
    unsigned char numbers[16];
    ssize_t got = 0;
    bool any = false;
    while ((got = ::read(readEnd_.get(), numbers, sizeof numbers)) > 0) any = true;
    if (any && onEnd_) onEnd_();
}

} // namespace shell::qt
