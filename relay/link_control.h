#pragma once
#include "platform/link_view.h"
#include "platform/serial_port.h"
#include "relay/live_settings.h"
#include <cstdint>
#include <string>

namespace relay {

// Device name of a port text such as "COM3": "\\.\COM3". A device path
// ("/dev/ttyUSB0") is its own name.
std::string devicePortName(const std::string& portText);
// The baud text as a decimal integer; 0 when it is empty or not a number.
std::uint32_t baudRateFromText(const std::string& baudText);
// Warning shown when the port named by portText does not open.
std::string cannotConnectMessage(const std::string& portText);

inline constexpr unsigned WarningBoxFlags = 0x30; // warning icon, OK button

// Connects and disconnects the serial port. The connect button's caption is
// the connection state: "Отключить" means open.
class LinkControl {
public:
    LinkControl(platform::SerialPort& port, const LiveSettings& settings,
                platform::ConnectButton& button, platform::TrayAnimation& tray,
                platform::MessageBoxes& boxes);

    void toggle();
    // The connect button reads "Отключить".
    bool isOpen() const;
    // Open, and its device still answers.
    bool portAnswers() const { return isOpen() && port_.Answers(); }
    // The port is open on the device of that port text ("COM3").
    bool isOpenOn(const std::string& portText) const;
    // The port's handle failed while open: show the closed state.
    void connectionLost();
    // Opens as a click on "Подключить" would, but only the device that was
    // open last under that name, and a failure shows nothing. An open while
    // the warning box is up takes the box away, its warning being out of
    // date. True when the port is open afterwards.
    bool reopenQuietly();

private:
    bool openLink(bool reportFailure);
    void closeLink();

    platform::SerialPort& port_;
    const LiveSettings& settings_;
    platform::ConnectButton& button_;
    platform::TrayAnimation& tray_;
    platform::MessageBoxes& boxes_;
    bool boxUp_ = false;
};

} // namespace relay
