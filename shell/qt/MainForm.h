#pragma once
// The settings window: its controls are the only store of the live settings,
// and it owns every component (serial port, tray icon, menu, timers).
// Handlers are named after the control and the event.
#include "platform/link_view.h"
#include "platform/linux/desktop_choice.h"
#include "platform/linux/posix/device_watch.h"
#include "platform/linux/posix/file_access.h"
#include "platform/linux/posix/serial_port.h"
#include "relay/dropped_scan_notice.h"
#include "relay/link_control.h"
#include "relay/link_interruptions.h"
#include "relay/received_data_relay.h"
#include "relay/reconnect.h"
#include "relay/test_command.h"
#include "shell/common/form_rules.h"
#include "shell/common/startup.h"
#include "shell/qt/application.h"
#include "shell/qt/desktop_notifications.h"
#include "shell/qt/ending_signals.h"
#include "shell/qt/form_controls.h"
#include "shell/qt/qt_timer.h"
#include "shell/qt/sleep_watch.h"
#include "shell/qt/tray_icon.h"
#include <QMenu>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QWidget>
#include <chrono>
#include <memory>
#include <stdexcept>

namespace shell::qt {

class SingleInstance;

struct StartupOptions {
    // When given, later copies of the program reach this one.
    SingleInstance* instance = nullptr;
};

class TfrmTavrino final : public QWidget,
                          public SettingsForm,
                          public relay::StatusSink,
                          public platform::ConnectButton,
                          public platform::MessageBoxes,
                          public platform::Notifier {
public:
    // Builds the window hidden, adds the tray icon when a tray is there (else
    // as soon as one comes), then runs FormCreate.
    explicit TfrmTavrino(const StartupOptions& options = {});
    ~TfrmTavrino() override;

    // The window allowed its close: the program is ending (the event loop,
    // when it has not run yet, is not to start).
    bool ended() const { return ended_; }

    // Live settings, read from the controls at each call.
    bool activateWindow() const override;
    std::string targetTitle() const override;
    bool maximizeWindow() const override;
    std::string portText() const override;
    std::string baudText() const override;
    int delay() const override;
    void showLoaded(const settings::LoadedSettings& loaded) override;

    void showStatus(const std::string& text) override;
    std::string caption() const override;
    void setCaption(const std::string& caption) override;
    void show(const std::string& text, const std::string& caption, unsigned flags) override;
    void closeBox() override;
    void warn(const std::string& title, const std::string& text) override;
    void inform(const std::string& title, const std::string& text) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Event handlers.
    void FormCreate();
    void FormCloseQuery(bool& CanClose);
    void btnConnectClick();
    void BitBtn1Click();
    void Timer1Timer();
    void btnSaveParamsClick();
    void btnHideClick();
    void CPDReceiveData(platform::SerialPort& Sender, const std::uint8_t* DataPtr, std::uint32_t DataSize);
    void CPDConnectionLost();
    void TrayIcon1DblClick();
    void N1Click();
    void N2Click();
    void endOnSignal();

    void buildControls();
    void layOut();
    void watchPort();
    void onDeviceEvents();
    void showForm();
    void hideForm();

    // Components, released after the controls.
    // The way of typing and of reaching windows that this session offers.
    std::unique_ptr<platform::Desktop> desktop_ = platform::session::chooseDesktop();
    platform::posix::PosixFileAccess files_;
    QtTimer pollTimer_{platform::SerialPort::PollingDelayMs};
    platform::posix::TermiosSerialPort CPD{pollTimer_};
    QtTimer Timer1{relay::TestCommand::DelayMs};
    QMenu PopupMenu1;
    TrayIcon TrayIcon1{application::title()};
    // The balloons' texts while there is no icon.
    DesktopNotifications notifications_;
    relay::TestCommand testCommand_{Timer1, *this, *desktop_};
    relay::LinkControl link_{CPD, *this, *this, TrayIcon1, *this};
    QtTimer reconnectTimer_{relay::Reconnect::RetryIntervalMs};
    relay::Reconnect reconnect_{link_, *this, reconnectTimer_, *desktop_, *this};
    relay::DroppedScanNotice droppedScanNotice_{*this, relay::SystemName::Linux};
    relay::ScanRelay scanRelay_{*this, *this, *desktop_, droppedScanNotice_};
    relay::LinkInterruptions interruptions_{link_, reconnect_};
    SleepWatch sleepWatch_{application::guardedSlot([this] { interruptions_.resumed(); })};
    platform::posix::DeviceWatch deviceWatch_;
    QSocketNotifier deviceNotifier_;
    EndingSignals endingSignals_{application::guardedSlot([this] { endOnSignal(); })};
    Startup startup_;
    bool shownBefore_ = false;
    // The warning box while show waits on it.
    QMessageBox* box_ = nullptr;
    bool ending_ = false;
    bool ended_ = false;

    // Last: gone before the components they show.
    std::unique_ptr<FormControls> controls_;
};

} // namespace shell::qt
