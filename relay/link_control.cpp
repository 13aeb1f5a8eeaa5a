#include "relay/link_control.h"
#include "relay/link_texts.h"
#include "text/cp1251_case.h"
#include <limits>

namespace relay {

std::string devicePortName(const std::string& portText)
{
    if (!portText.empty() && portText.front() == '/') return portText;
    return "\\\\.\\" + portText;
}

std::uint32_t baudRateFromText(const std::string& baudText)
{
    // The list offers only plain decimal rates; anything else asks the
    // driver for rate 0.
    if (baudText.empty()) return 0;
    std::uint64_t value = 0;
    for (const char c : baudText) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + static_cast<unsigned>(c - '0');
        if (value > std::numeric_limits<std::int32_t>::max()) return 0;
    }
    return static_cast<std::uint32_t>(value);
}

std::string cannotConnectMessage(const std::string& portText)
{
    return std::string(texts::CannotConnectToPort) + "\"" + portText + "\".\r\n" +
           texts::PortBusyOrWrongParameters;
}

LinkControl::LinkControl(platform::SerialPort& port, const LiveSettings& settings,
                         platform::ConnectButton& button, platform::TrayAnimation& tray,
                         platform::MessageBoxes& boxes)
    : port_(port), settings_(settings), button_(button), tray_(tray), boxes_(boxes)
{
}

void LinkControl::toggle()
{
    if (isOpen())
        closeLink();
    else
        openLink(true);
}

bool LinkControl::isOpen() const { return button_.caption() == texts::Disconnect; }

bool LinkControl::isOpenOn(const std::string& portText) const
{
    return port_.Connected() && text::equalIgnoringCaseCp1251(port_.PortName(), devicePortName(portText));
}

void LinkControl::connectionLost() { closeLink(); }

bool LinkControl::reopenQuietly() { return openLink(false); }

bool LinkControl::openLink(bool reportFailure)
{
    const std::string portText = settings_.portText();
    port_.SetBaudRateValue(baudRateFromText(settings_.baudText()));
    port_.SetPortName(devicePortName(portText));
    // A quiet open after a loss must not take another device that got the
    // lost one's name meanwhile.
    if (reportFailure ? port_.Open() : port_.Reopen()) {
        button_.setCaption(texts::Disconnect);
        tray_.setAnimate(true);
        if (boxUp_) boxes_.closeBox();
        return true;
    }
    if (reportFailure) {
        std::string message = cannotConnectMessage(portText);
        if (const std::string advice = port_.FailureAdvice(); !advice.empty()) message += "\r\n" + advice;
        // The box's own loop runs the retries meanwhile.
        struct BoxUp {
            bool& up;
            explicit BoxUp(bool& flag) : up(flag) { up = true; }
            ~BoxUp() { up = false; }
        } boxUp(boxUp_);
        boxes_.show(message, texts::Error, WarningBoxFlags);
    }
    return false;
}

void LinkControl::closeLink()
{
    port_.Close();
    tray_.setAnimate(false);
    tray_.setIconIndex(0);
    button_.setCaption(texts::Connect);
}

} // namespace relay
