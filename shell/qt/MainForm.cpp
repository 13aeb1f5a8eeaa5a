#include "shell/qt/MainForm.h"
#include "platform/linux/posix/port_list.h"
#include "relay/link_texts.h"
#include "relay/received_data_relay.h"
#include "settings/settings_file.h"
#include "shell/common/captions.h"
#include "shell/common/form_layout.h"
#include "shell/qt/application.h"
#include "shell/qt/pictures.h"
#include "shell/qt/single_instance.h"
#include "shell/qt/text.h"
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <array>

namespace shell::qt {

namespace {

constexpr unsigned WarningIcon = 0x30;
constexpr unsigned ErrorIcon = 0x10;

// Tahoma where it is installed; else DejaVu Sans Condensed, whose widths
// fit the places the window gives its captions (plain DejaVu Sans cuts
// "Задержка" short); else the system's sans font. The same pixel height in
// each case.
QFont formFont(int pixels)
{
    const QStringList installed = QFontDatabase::families();
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    for (const QString& family : {QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans Condensed")}) {
        if (installed.contains(family)) {
            font = QFont(family);
            break;
        }
    }
    font.setPixelSize(pixels);
    return font;
}

QMessageBox::Icon iconOf(unsigned flags)
{
    switch (flags & 0xF0) {
    case ErrorIcon: return QMessageBox::Critical;
    case WarningIcon: return QMessageBox::Warning;
    case 0x40: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

// Box texts break lines with CR LF, as on Windows.
QString boxText(const std::string& text)
{
    return fromCp1251(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

TfrmTavrino::TfrmTavrino(const StartupOptions& options)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint),
      deviceNotifier_(deviceWatch_.fd(), QSocketNotifier::Read),
      startup_(Startup::Steps{
          [this, &options] {
              if (options.instance == nullptr) return;
              options.instance->listen(application::guardedSlot([this] { startup_.showRequested(); }),
                                       application::guardedSlot([this] { N2Click(); }));
          },
          [this] { return TrayIcon1.add(); },
          [this] { TrayIcon1.addWhenATrayAppears(); },
          [this] { buildControls(); },
          [this] { FormCreate(); },
          [this] { N1Click(); },
      })
{
    setWindowTitle(fromCp1251(captions::ApplicationTitle));
    setWindowIcon(pictures::stillIcon());
    application::setMainWindow(this);

    QAction* open = PopupMenu1.addAction(fromCp1251(captions::OpenSettings));
    QFont bold = open->font();
    bold.setBold(true);
    open->setFont(bold);
    PopupMenu1.setDefaultAction(open);
    QAction* exit = PopupMenu1.addAction(fromCp1251(captions::ExitProgram));
    connect(open, &QAction::triggered, application::guardedSlot([this] { N1Click(); }));
    connect(exit, &QAction::triggered, application::guardedSlot([this] { N2Click(); }));
    TrayIcon1.setPopupMenu(&PopupMenu1);
    TrayIcon1.OnDblClick = application::guardedSlot([this] { TrayIcon1DblClick(); });
    Timer1.OnTimer = application::guardedSlot([this] { Timer1Timer(); });
    CPD.OnReceiveData = [this](platform::SerialPort& sender, const std::uint8_t* data, std::uint32_t size) {
        application::guarded([&] { CPDReceiveData(sender, data, size); });
    };
    // Reported from inside the poll; handled once the poll has returned.
    CPD.OnConnectionLost = [this](platform::SerialPort&) {
        QMetaObject::invokeMethod(this, application::guardedSlot([this] { CPDConnectionLost(); }),
                                  Qt::QueuedConnection);
    };
    connect(&deviceNotifier_, &QSocketNotifier::activated, application::guardedSlot([this] { onDeviceEvents(); }));

    try {
        startup_.run();
    } catch (...) {
        application::setMainWindow(nullptr);
        throw;
    }
}

TfrmTavrino::~TfrmTavrino() { application::setMainWindow(nullptr); }

void TfrmTavrino::buildControls()
{
    controls_ = std::make_unique<FormControls>(this);
    controls_->GroupBox1.setTitle(fromCp1251(captions::Application));
    controls_->cbActivateWindow.setText(fromCp1251(captions::ActivateWindow));
    controls_->edtAppName.setText(fromCp1251(captions::AppNameDesignText));
    controls_->cbMaximizedWindow.setText(fromCp1251(captions::MaximizeWindow));
    controls_->GroupBox2.setTitle(fromCp1251(captions::ScannerParameters));
    controls_->Label1.setText(fromCp1251(captions::ComPort));
    controls_->Label2.setText(fromCp1251(captions::BaudRate));
    controls_->Label3.setText(fromCp1251(captions::Delay));
    for (const std::string& baud : settings::baudItems()) controls_->cbBaudRate.addItem(fromCp1251(baud));
    controls_->cbBaudRate.setCurrentIndex(-1);
    controls_->btnConnect.setText(fromCp1251(relay::texts::Connect));
    controls_->btnConnect.setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    controls_->edtDelay.setRange(settings::MinDelay, settings::MaxDelay);
    controls_->edtDelay.setValue(settings::MinDelay);
    controls_->BitBtn1.setText(fromCp1251(captions::Test));
    // The last relayed text is shown as it is: no markup, no access key.
    controls_->lblScanString.setTextFormat(Qt::PlainText);
    controls_->Panel1.setFrameShape(QFrame::NoFrame);
    controls_->btnSaveParams.setText(fromCp1251(captions::Save));
    controls_->btnHide.setText(fromCp1251(captions::Hide));

    setTabOrder(&controls_->cbActivateWindow, &controls_->edtAppName);
    setTabOrder(&controls_->edtAppName, &controls_->cbMaximizedWindow);
    setTabOrder(&controls_->cbMaximizedWindow, &controls_->btnHide);
    setTabOrder(&controls_->btnHide, &controls_->btnSaveParams);
    setTabOrder(&controls_->btnSaveParams, &controls_->cbComPort);
    setTabOrder(&controls_->cbComPort, &controls_->cbBaudRate);
    setTabOrder(&controls_->cbBaudRate, &controls_->btnConnect);
    setTabOrder(&controls_->btnConnect, &controls_->edtDelay);
    setTabOrder(&controls_->edtDelay, &controls_->BitBtn1);

    connect(&controls_->btnConnect, &QToolButton::clicked, application::guardedSlot([this] { btnConnectClick(); }));
    connect(&controls_->BitBtn1, &QPushButton::clicked, application::guardedSlot([this] { BitBtn1Click(); }));
    connect(&controls_->btnSaveParams, &QPushButton::clicked,
            application::guardedSlot([this] { btnSaveParamsClick(); }));
    connect(&controls_->btnHide, &QPushButton::clicked, application::guardedSlot([this] { btnHideClick(); }));
    // Retrying follows the port chosen now, so its device is the one watched.
    connect(&controls_->cbComPort, &QComboBox::currentIndexChanged, [this] { watchPort(); });
    layOut();
}

void TfrmTavrino::layOut()
{
    FormControls& c = *controls_;
    const double dpi = screen() != nullptr ? screen()->logicalDotsPerInchY() : layout::DesignDpi;
    const auto scale = [dpi](int value) { return static_cast<int>(value * dpi / layout::DesignDpi + 0.5); };
    setFont(formFont(scale(layout::FontPixels)));
    // A group's caption sits in its frame line, as on the Windows window,
    // not above a frame of its own.
    const QString groupStyle = QStringLiteral(
        "QGroupBox { border: 1px solid palette(mid); margin-top: %1px; }"
        "QGroupBox::title { subcontrol-origin: margin; left: %2px; padding: 0 %3px; }");
    for (QGroupBox* group : {&c.GroupBox1, &c.GroupBox2})
        group->setStyleSheet(groupStyle.arg(scale(layout::FontPixels) / 2).arg(scale(6)).arg(scale(2)));

    struct Placement {
        QWidget* control;
        layout::Box box;
    };
    const layout::Box delayBox{layout::edtDelay.x, layout::edtDelay.y,
                               layout::edtDelay.width + layout::udDelay.width, layout::edtDelay.height};
    const std::array<Placement, 17> placements{{
        {&c.GroupBox1, layout::GroupBox1}, {&c.cbActivateWindow, layout::cbActivateWindow},
        {&c.edtAppName, layout::edtAppName}, {&c.cbMaximizedWindow, layout::cbMaximizedWindow},
        {&c.GroupBox2, layout::GroupBox2}, {&c.Label1, layout::Label1}, {&c.cbComPort, layout::cbComPort},
        {&c.Label2, layout::Label2}, {&c.cbBaudRate, layout::cbBaudRate}, {&c.btnConnect, layout::btnConnect},
        {&c.Label3, layout::Label3}, {&c.edtDelay, delayBox}, {&c.BitBtn1, layout::BitBtn1},
        {&c.lblScanString, layout::lblScanString}, {&c.Panel1, layout::Panel1},
        {&c.btnSaveParams, layout::btnSaveParams}, {&c.btnHide, layout::btnHide},
    }};
    for (const auto& [control, box] : placements) {
        if (box.width == 0) { // a label sized to its caption
            control->adjustSize();
            control->move(scale(box.x), scale(box.y));
        } else {
            control->setGeometry(scale(box.x), scale(box.y), scale(box.width), scale(box.height));
        }
    }
    const int glyph = scale(layout::GlyphPixels);
    c.btnConnect.setIcon(pictures::glyph(artwork::Glyph::Connect, glyph));
    c.btnSaveParams.setIcon(pictures::glyph(artwork::Glyph::Save, glyph));
    c.btnHide.setIcon(pictures::glyph(artwork::Glyph::Hide, glyph));
    for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{
             &c.btnConnect, &c.btnSaveParams, &c.btnHide})
        button->setIconSize(QSize(glyph, glyph));
    setFixedSize(scale(layout::ClientWidth), scale(layout::ClientHeight));
}

// --- live settings and what the relay and link control show -------------

bool TfrmTavrino::activateWindow() const { return controls_->cbActivateWindow.isChecked(); }
std::string TfrmTavrino::targetTitle() const { return toCp1251(controls_->edtAppName.text()); }
bool TfrmTavrino::maximizeWindow() const { return controls_->cbMaximizedWindow.isChecked(); }
std::string TfrmTavrino::portText() const { return controls_->cbComPort.chosen(); }
std::string TfrmTavrino::baudText() const
{
    return controls_->cbBaudRate.currentIndex() < 0 ? std::string() : toCp1251(controls_->cbBaudRate.currentText());
}
int TfrmTavrino::delay() const { return controls_->edtDelay.value(); }

void TfrmTavrino::showLoaded(const settings::LoadedSettings& loaded)
{
    controls_->edtAppName.setText(fromCp1251(loaded.title));
    controls_->cbActivateWindow.setChecked(loaded.activate);
    controls_->cbMaximizedWindow.setChecked(loaded.maximize);
    controls_->cbComPort.choose(loaded.port);
    controls_->cbBaudRate.setCurrentIndex(loaded.baudIndex);
    controls_->edtDelay.setValue(loaded.delay);
    // No control shows the text mode; the status line says it until the first scan.
    if (const std::string note = statusAfterLoad(loaded); !note.empty()) showStatus(note);
}

void TfrmTavrino::showStatus(const std::string& text) { controls_->lblScanString.setText(fromCp1251(text)); }
std::string TfrmTavrino::caption() const { return toCp1251(controls_->btnConnect.text()); }
void TfrmTavrino::setCaption(const std::string& caption) { controls_->btnConnect.setText(fromCp1251(caption)); }

void TfrmTavrino::show(const std::string& text, const std::string& caption, unsigned flags)
{
    // Owned by the window only while it is on the screen: a hidden owner
    // would place the box out of sight.
    // Ending: no box is waited for.
    if (ending_) return;
    QMessageBox box(iconOf(flags), fromCp1251(caption), boxText(text), QMessageBox::Ok,
                    isVisible() ? this : nullptr);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box_ = &box;
    box.exec();
    box_ = nullptr;
}

void TfrmTavrino::closeBox()
{
    if (box_ != nullptr) box_->done(QMessageBox::Ok);
}

void TfrmTavrino::warn(const std::string& title, const std::string& text)
{
    if (!TrayIcon1.showBalloon(title, text, TrayIcon::Balloon::Warning))
        notifications_.send(title, text, DesktopNotifications::Kind::Warning);
}

void TfrmTavrino::inform(const std::string& title, const std::string& text)
{
    if (!TrayIcon1.showBalloon(title, text, TrayIcon::Balloon::Info))
        notifications_.send(title, text, DesktopNotifications::Kind::Info);
}

// --- handlers -------------------------------------------------------------

void TfrmTavrino::FormCreate()
{
    loadThenConnect(*this, files_,
                    [this] {
                        reconnect_.connectAtStartUp();
                        watchPort();
                    },
                    [](const std::exception& error) { application::showException(error); });
}

void TfrmTavrino::FormCloseQuery(bool& CanClose)
{
    CanClose = !isVisible();
    if (!CanClose) hideForm();
}

void TfrmTavrino::btnConnectClick()
{
    reconnect_.connectClicked();
    watchPort();
}

void TfrmTavrino::BitBtn1Click() { testCommand_.click(); }
void TfrmTavrino::Timer1Timer() { testCommand_.run(); }
void TfrmTavrino::btnSaveParamsClick()
{
    saveForm(*this, files_, [](const std::string& port) { return platform::posix::stableNameOf(port); });
}
void TfrmTavrino::btnHideClick() { hideForm(); }

void TfrmTavrino::CPDReceiveData(platform::SerialPort& Sender, const std::uint8_t* DataPtr, std::uint32_t DataSize)
{
    scanRelay_.received(Sender, DataPtr, DataSize);
}

void TfrmTavrino::CPDConnectionLost()
{
    watchPort();
    reconnect_.connectionLost();
}

void TfrmTavrino::TrayIcon1DblClick() { N1Click(); }
void TfrmTavrino::N1Click() { showForm(); }

void TfrmTavrino::N2Click()
{
    hideForm();
    close();
}

// As the menu's exit, even while a box waits for its OK.
void TfrmTavrino::endOnSignal()
{
    ending_ = true;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QDialog*>(window); box != nullptr && box->isVisible()) box->reject();
    N2Click();
}

// --- port devices -----------------------------------------------------------

// The device node of the port that is chosen now is watched, so that a
// scanner plugged in again is reopened at once.
void TfrmTavrino::watchPort() { deviceWatch_.watchFor(portText()); }

void TfrmTavrino::onDeviceEvents()
{
    for (const platform::posix::DeviceEvent& event : deviceWatch_.readEvents()) {
        if (event.kind == platform::posix::DeviceEvent::Kind::Arrived) reconnect_.portArrived(event.path);
        else reconnect_.portRemoved(event.path);
    }
}

// --- window ---------------------------------------------------------------

void TfrmTavrino::showForm()
{
    if (!shownBefore_) {
        if (const QScreen* where = QGuiApplication::primaryScreen(); where != nullptr) {
            const QRect area = where->geometry();
            move(area.center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
        }
        shownBefore_ = true;
    }
    QWidget::show();
    raise();
    QWidget::activateWindow();
}

void TfrmTavrino::hideForm() { hide(); }

void TfrmTavrino::closeEvent(QCloseEvent* event)
{
    bool canClose = true;
    application::guarded([&] { FormCloseQuery(canClose); });
    if (!canClose) {
        event->ignore();
        return;
    }
    event->accept();
    ended_ = true;
    // The window is the program: closed while hidden, the program ends.
    reconnect_.stop();
    QCoreApplication::quit();
}

} // namespace shell::qt
