#pragma once
// The settings window: its controls are the only store of the live settings,
// and it owns every component (serial port, tray icon, menu, images, test
// timer). Handlers are named after the control and the event.
#include "platform/link_view.h"
#include "platform/win32/desktop.h"
#include "platform/win32/file_access.h"
#include "platform/win32/handles.h"
#include "platform/win32/message_filter.h"
#include "platform/win32/serial_port.h"
#include "platform/win32/window_timer.h"
#include "relay/dropped_scan_notice.h"
#include "relay/link_control.h"
#include "relay/link_interruptions.h"
#include "relay/live_settings.h"
#include "relay/received_data_relay.h"
#include "relay/reconnect.h"
#include "relay/test_command.h"
#include "shell/common/form_rules.h"
#include "shell/common/startup.h"
#include "shell/win32/application.h"
#include "shell/win32/image_list.h"
#include "shell/win32/popup_menu.h"
#include "shell/win32/system_events.h"
#include "shell/win32/tray_icon.h"
#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>

namespace shell {

// The session ended, the thread was told to quit, or an installer closed the
// program, while start-up still waited for the taskbar: the program ends
// without running its window.
class StartupEnded : public std::runtime_error {
public:
    StartupEnded() : std::runtime_error("Start-up ended before the window was ready") {}
};

class SingleInstance;

struct StartupOptions {
    // A program started at log-on may come before the taskbar: keep trying
    // this long (and at once when the taskbar announces itself) before the
    // settings and the port; then run on without the icon until a taskbar
    // announces itself.
    std::chrono::milliseconds trayRetryBound{30000};
    // When given, later copies of the program and installers reach this one.
    const SingleInstance* instance = nullptr;
    // What passes from processes of lower rights; the system's when not given.
    platform::win32::MessageFilter* messageFilter = nullptr;
};

class TfrmTavrino final : public SettingsForm,
                          public relay::StatusSink,
                          public platform::ConnectButton,
                          public platform::MessageBoxes,
                          public platform::Notifier {
public:
    static constexpr wchar_t ClassName[] = L"TfrmTavrino";

    // Builds the window hidden, adds the tray icon (or gives up waiting for
    // the taskbar), then runs FormCreate. Throws StartupEnded when the
    // session ends, a quit comes or the instance window is told to close
    // while it waits for the taskbar.
    explicit TfrmTavrino(const StartupOptions& options = {});
    ~TfrmTavrino() override;
    TfrmTavrino(const TfrmTavrino&) = delete;
    TfrmTavrino& operator=(const TfrmTavrino&) = delete;

    HWND handle() const { return window_.get(); }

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

private:
    // Event handlers.
    void FormCreate();
    void FormCloseQuery(bool& CanClose);
    void FormDestroy();
    void btnConnectClick();
    void BitBtn1Click();
    void Timer1Timer();
    void btnSaveParamsClick();
    void btnHideClick();
    void CPDReceiveData(platform::SerialPort& Sender, const std::uint8_t* DataPtr,
                        std::uint32_t DataSize);
    void CPDConnectionLost();
    void TrayIcon1DblClick();
    void N1Click();
    void N2Click();

    void createControls();
    void layOut(UINT dpi);
    // True when the icon is in the notification area within the bound.
    bool addTrayIcon(std::chrono::milliseconds retryBound);
    void showForm();
    void hideForm();
    void closeForm();
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void onCommand(HWND control, UINT code);
    void onDeviceChange(WPARAM event, LPARAM data);

    // Components, released after the window.
    platform::win32::Win32Desktop desktop_;
    platform::win32::Win32FileAccess files_;
    platform::win32::Win32SerialPort CPD;
    platform::win32::WindowTimer Timer1{relay::TestCommand::DelayMs};
    PopupMenu PopupMenu1;
    TrayIcon TrayIcon1;
    relay::TestCommand testCommand_{Timer1, *this, desktop_};
    relay::LinkControl link_{CPD, *this, *this, TrayIcon1, *this};
    platform::win32::WindowTimer reconnectTimer_{relay::Reconnect::RetryIntervalMs};
    relay::Reconnect reconnect_{link_, *this, reconnectTimer_, desktop_, *this};
    relay::DroppedScanNotice droppedScanNotice_{*this};
    relay::ScanRelay scanRelay_{*this, *this, desktop_, droppedScanNotice_};
    relay::LinkInterruptions interruptions_{link_, reconnect_};
    SystemEvents systemEvents_{{
        [this] { application::guarded([this] { interruptions_.resumed(); }); },
        [this] { application::guarded([this] { interruptions_.displayOn(); }); },
        [this] { application::guarded([this] { interruptions_.sessionLeft(); }); },
        [this] { application::guarded([this] { interruptions_.sessionBack(); }); },
    }};

    std::unique_ptr<platform::win32::UtilityWindow> instanceWindow_;
    platform::win32::UniqueFont font_;
    ImageList connectGlyph_, saveGlyph_, hideGlyph_;
    bool shownBefore_ = false;
    // The caption of the warning box while show waits on it.
    std::optional<std::string> boxCaption_;
    std::unique_ptr<Startup> startup_;

    platform::win32::UniqueWindow window_;

public:
    // Controls, children of the window, the group boxes and the panel.
    HWND GroupBox1 = nullptr, cbActivateWindow = nullptr, edtAppName = nullptr,
         cbMaximizedWindow = nullptr;
    HWND GroupBox2 = nullptr, Label1 = nullptr, cbComPort = nullptr, Label2 = nullptr,
         cbBaudRate = nullptr, btnConnect = nullptr, Label3 = nullptr, edtDelay = nullptr,
         udDelay = nullptr, BitBtn1 = nullptr, lblScanString = nullptr;
    HWND Panel1 = nullptr, btnSaveParams = nullptr, btnHide = nullptr;
};

} // namespace shell
