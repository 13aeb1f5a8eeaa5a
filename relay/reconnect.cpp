#include "relay/reconnect.h"
#include "relay/link_texts.h"
#include "text/cp1251_case.h"
#include <algorithm>

namespace relay {

namespace {

constexpr char BalloonTitle[] = "Tavrino";

std::string movedPortText(const std::string& lostPort, const std::string& arrivedPort)
{
    return texts::ScannerNotFoundOnPort + lostPort + texts::PortAppeared + arrivedPort + texts::ChooseItInSettings;
}

} // namespace

Reconnect::Reconnect(LinkControl& link, const LiveSettings& settings, platform::Timer& timer,
                     platform::Clock& clock, platform::Notifier& notifier)
    : link_(link), settings_(settings), timer_(timer), clock_(clock), notifier_(notifier)
{
    timer_.OnTimer = [this] { retry(); };
    timer_.setInterval(intervalMs_);
}

void Reconnect::connectAtStartUp()
{
    startRetrying();
    link_.toggle();
    if (link_.isOpen()) stop();
}

void Reconnect::connectionLost()
{
    link_.connectionLost();
    startRetrying();
}

void Reconnect::startRetrying()
{
    toldAbout_.clear();
    setInterval(RetryIntervalMs);
    timer_.setEnabled(true);
}

void Reconnect::portArrived(const std::string& portName)
{
    if (!retrying()) return;
    const std::string lostPort = settings_.portText();
    if (!text::equalIgnoringCaseCp1251(portName, lostPort) && toldAbout_.insert(portName).second)
        notifier_.inform(BalloonTitle, movedPortText(lostPort, portName));
    setInterval(RetryIntervalMs);
    retry();
}

void Reconnect::portRemoved(const std::string& portName)
{
    if (link_.isOpenOn(portName)) connectionLost();
}

void Reconnect::reopenNow()
{
    startRetrying();
    retry();
}

void Reconnect::connectClicked()
{
    if (link_.isOpen() && reopenedAt_ && clock_.nowMs() - *reopenedAt_ < ClickAfterReopenMs) return;
    stop();
    link_.toggle();
}

void Reconnect::stop() { timer_.setEnabled(false); }

void Reconnect::retry()
{
    const std::uint64_t startedAt = clock_.nowMs();
    if (link_.reopenQuietly()) {
        reopenedAt_ = clock_.nowMs();
        stop();
        setInterval(RetryIntervalMs);
        return;
    }
    if (clock_.nowMs() - startedAt > SlowOpenMs) {
        // Counted from now, after the open that held the window so long.
        intervalMs_ = std::min(intervalMs_ * 2, LongestRetryIntervalMs);
        timer_.setInterval(intervalMs_);
    }
}

void Reconnect::setInterval(unsigned intervalMs)
{
    if (intervalMs == intervalMs_) return;
    intervalMs_ = intervalMs;
    timer_.setInterval(intervalMs);
}

} // namespace relay
