#include "shell/win32/MainForm.h"
#include "platform/win32/dpi.h"
#include "platform/win32/text.h"
#include "relay/link_texts.h"
#include "relay/received_data_relay.h"
#include "settings/settings_file.h"
#include "shell/win32/application.h"
#include "shell/common/captions.h"
#include "shell/win32/controls.h"
#include "shell/common/form_layout.h"
#include "shell/win32/pictures.h"
#include "shell/win32/single_instance.h"
#include <commctrl.h>
#include <dbt.h>
#include <array>
#include <cstddef>
#include <cwchar>
#include <optional>

namespace shell {

namespace {

using platform::win32::toWide;
namespace c = controls;

constexpr DWORD FormStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_CLIPCHILDREN;
constexpr DWORD FormExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
constexpr UINT ConnectionLostMessage = WM_APP + 10;

// The name ("COM5") of the serial port that a device notice is about.
std::optional<std::string> serialPortOf(WPARAM event, LPARAM data)
{
    if ((event != DBT_DEVICEARRIVAL && event != DBT_DEVICEREMOVECOMPLETE) || data == 0) return std::nullopt;
    const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(data);
    if (header->dbch_devicetype != DBT_DEVTYP_PORT) return std::nullopt;
    // The name fills the rest of the structure, not always terminated.
    const auto* port = reinterpret_cast<const DEV_BROADCAST_PORT_W*>(data);
    const std::size_t nameAt = offsetof(DEV_BROADCAST_PORT_W, dbcp_name);
    if (header->dbch_size <= nameAt) return std::string();
    const std::size_t room = (header->dbch_size - nameAt) / sizeof(wchar_t);
    return platform::win32::fromWide(std::wstring(port->dbcp_name, wcsnlen(port->dbcp_name, room)));
}

platform::win32::MessageFilter& filterOf(const StartupOptions& options)
{
    return options.messageFilter != nullptr ? *options.messageFilter : platform::win32::systemMessageFilter();
}

// Image list for a button: one image per push-button state, the disabled
// state greyed.
ImageList buttonGlyph(pictures::Glyph glyph, int size)
{
    ImageList list(ImageList_Create(size, size, ILC_COLOR32, 6, 0));
    const auto normal = pictures::glyph(glyph, size, false);
    const auto disabled = pictures::glyph(glyph, size, true);
    // PBS_NORMAL, HOT, PRESSED, DISABLED, DEFAULTED, STYLUSHOT
    for (HBITMAP state : {normal.get(), normal.get(), normal.get(), disabled.get(), normal.get(),
                          normal.get()})
        ImageList_Add(list.get(), state, nullptr);
    return list;
}

void setButtonGlyph(HWND button, const ImageList& glyph, UINT align)
{
    BUTTON_IMAGELIST images{};
    images.himl = glyph.get();
    images.uAlign = align;
    images.margin = {2, 2, 2, 2};
    SendMessageW(button, BCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(&images));
}

HWND createChild(HWND parent, const wchar_t* className, const std::string& caption, DWORD style,
                 DWORD exStyle = 0)
{
    static int nextId = 100;
    return CreateWindowExW(exStyle, className, toWide(caption).c_str(),
                           WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(nextId++)),
                           GetModuleHandleW(nullptr), nullptr);
}

HWND createContainer(HWND parent, HWND owner, const wchar_t* className, const std::string& caption,
                     DWORD style)
{
    HWND container = createChild(parent, className, caption, style | WS_CLIPCHILDREN,
                                 WS_EX_CONTROLPARENT);
    controls::forwardNotifications(container, owner);
    return container;
}

void registerFormClass(WNDPROC procedure, HICON icon)
{
    static bool registered = false;
    if (registered) return;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.hIcon = icon;
    windowClass.lpszClassName = TfrmTavrino::ClassName;
    registered = RegisterClassExW(&windowClass) != 0;
}

} // namespace

TfrmTavrino::TfrmTavrino(const StartupOptions& options)
    : TrayIcon1(application::title(), pictures::trayPictures, filterOf(options))
{
    static platform::win32::UniqueIcon formIcon = pictures::stillIcon(32);
    registerFormClass(&TfrmTavrino::windowProc, formIcon.get());
    const std::wstring title = toWide(captions::ApplicationTitle);
    window_.reset(CreateWindowExW(FormExStyle, ClassName, title.c_str(), FormStyle, CW_USEDEFAULT,
                                  CW_USEDEFAULT, 0, 0, nullptr, nullptr, GetModuleHandleW(nullptr),
                                  this));
    if (!window_) throw std::runtime_error("Cannot create the settings window");
    application::setMainWindow(handle());

    PopupMenu1.addItem(captions::OpenSettings, [this] { application::guarded([this] { N1Click(); }); }, true);
    PopupMenu1.addItem(captions::ExitProgram, [this] { application::guarded([this] { N2Click(); }); });
    TrayIcon1.setPopupMenu(&PopupMenu1);
    TrayIcon1.OnDblClick = [this] { application::guarded([this] { TrayIcon1DblClick(); }); };
    Timer1.OnTimer = [this] { application::guarded([this] { Timer1Timer(); }); };
    CPD.OnReceiveData = [this](platform::SerialPort& sender, const std::uint8_t* data,
                               std::uint32_t size) {
        application::guarded([&] { CPDReceiveData(sender, data, size); });
    };
    // Reported from inside the poll; handled once the poll has returned.
    CPD.OnConnectionLost = [this](platform::SerialPort&) {
        PostMessageW(handle(), ConnectionLostMessage, 0, 0);
    };

    Startup::Steps steps;
    steps.listenForOtherCopies = [this, &options] {
        if (options.instance == nullptr) return;
        instanceWindow_ = options.instance->listen(
            [this] { application::guarded([this] { startup_->showRequested(); }); },
            [this] { application::guarded([this] { N2Click(); }); }, filterOf(options));
    };
    steps.addTrayIcon = [this, &options] { return addTrayIcon(options.trayRetryBound); };
    steps.buildControls = [this] {
        createControls();
        layOut(platform::win32::dpiFunctions().dpiForWindow(handle()));
    };
    steps.formCreate = [this] { FormCreate(); };
    // The taskbar's "TaskbarCreated" adds the icon whenever it comes.
    steps.addTrayIconWhenATrayAppears = [] {};
    steps.showWindow = [this] { N1Click(); };
    startup_ = std::make_unique<Startup>(std::move(steps));
    try {
        startup_->run();
    } catch (...) {
        // The half-built window goes without running the shutdown handlers.
        SetWindowLongPtrW(handle(), GWLP_USERDATA, 0);
        application::setMainWindow(nullptr);
        throw;
    }
}

TfrmTavrino::~TfrmTavrino()
{
    window_.reset();
    if (application::mainWindow() != nullptr && !IsWindow(application::mainWindow()))
        application::setMainWindow(nullptr);
}

void TfrmTavrino::createControls()
{
    HWND form = handle();
    GroupBox1 = createContainer(form, form, WC_BUTTONW, captions::Application, BS_GROUPBOX);
    cbActivateWindow = createChild(GroupBox1, WC_BUTTONW, captions::ActivateWindow, BS_AUTOCHECKBOX | WS_TABSTOP);
    edtAppName = createChild(GroupBox1, WC_EDITW, captions::AppNameDesignText, ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE);
    cbMaximizedWindow = createChild(GroupBox1, WC_BUTTONW, captions::MaximizeWindow, BS_AUTOCHECKBOX | WS_TABSTOP);

    Panel1 = createContainer(form, form, WC_STATICW, "", SS_LEFT);
    btnHide = createChild(Panel1, WC_BUTTONW, captions::Hide, BS_PUSHBUTTON | WS_TABSTOP);
    btnSaveParams = createChild(Panel1, WC_BUTTONW, captions::Save, BS_PUSHBUTTON | WS_TABSTOP);

    GroupBox2 = createContainer(form, form, WC_BUTTONW, captions::ScannerParameters, BS_GROUPBOX);
    Label1 = createChild(GroupBox2, WC_STATICW, captions::ComPort, SS_LEFT);
    Label2 = createChild(GroupBox2, WC_STATICW, captions::BaudRate, SS_LEFT);
    Label3 = createChild(GroupBox2, WC_STATICW, captions::Delay, SS_LEFT);
    cbComPort = createChild(GroupBox2, WC_COMBOBOXW, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP);
    cbBaudRate = createChild(GroupBox2, WC_COMBOBOXW, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP);
    btnConnect = createChild(GroupBox2, WC_BUTTONW, relay::texts::Connect, BS_PUSHBUTTON | WS_TABSTOP);
    edtDelay = createChild(GroupBox2, WC_EDITW, "10", ES_AUTOHSCROLL | ES_NUMBER | WS_TABSTOP, WS_EX_CLIENTEDGE);
    udDelay = createChild(GroupBox2, UPDOWN_CLASSW, "", UDS_SETBUDDYINT | UDS_ARROWKEYS | UDS_NOTHOUSANDS);
    BitBtn1 = createChild(GroupBox2, WC_BUTTONW, captions::Test, BS_PUSHBUTTON | WS_TABSTOP);
    // The last relayed text is shown as it is: an ampersand is no access key.
    lblScanString = createChild(GroupBox2, WC_STATICW, "", SS_LEFT | SS_NOPREFIX);

    c::setItems(cbComPort, settings::portItems());
    c::setItems(cbBaudRate, settings::baudItems());
    SendMessageW(udDelay, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edtDelay), 0);
    SendMessageW(udDelay, UDM_SETRANGE32, settings::MinDelay, settings::MaxDelay);
    c::setUpDownPosition(udDelay, settings::MinDelay);
}

void TfrmTavrino::layOut(UINT dpi)
{
    const auto scale = [dpi](int value) { return MulDiv(value, static_cast<int>(dpi), layout::DesignDpi); };

    // The controls keep using the old font and pictures until they have the
    // new ones; only then are the old released.
    platform::win32::UniqueFont font(CreateFontW(-scale(layout::FontPixels), 0, 0, 0, FW_NORMAL, FALSE,
                                                 FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                                 CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                                                 DEFAULT_PITCH | FF_DONTCARE, L"Tahoma"));

    struct Placement {
        HWND control;
        layout::Box box;
    };
    const std::array<Placement, 18> placements{{
        {GroupBox1, layout::GroupBox1}, {cbActivateWindow, layout::cbActivateWindow},
        {edtAppName, layout::edtAppName}, {cbMaximizedWindow, layout::cbMaximizedWindow},
        {GroupBox2, layout::GroupBox2}, {Label1, layout::Label1}, {cbComPort, layout::cbComPort},
        {Label2, layout::Label2}, {cbBaudRate, layout::cbBaudRate}, {btnConnect, layout::btnConnect},
        {Label3, layout::Label3}, {edtDelay, layout::edtDelay}, {udDelay, layout::udDelay},
        {BitBtn1, layout::BitBtn1}, {lblScanString, layout::lblScanString}, {Panel1, layout::Panel1},
        {btnSaveParams, layout::btnSaveParams}, {btnHide, layout::btnHide},
    }};
    HDC dc = GetDC(handle());
    HGDIOBJ previousFont = SelectObject(dc, font.get());
    for (const auto& [control, box] : placements) {
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), FALSE);
        int width = scale(box.width);
        int height = scale(box.height);
        if (box.width == 0) { // a label sized to its caption
            const std::wstring text = toWide(c::text(control));
            SIZE extent{};
            GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
            width = extent.cx;
            height = extent.cy;
        }
        const bool isCombo = control == cbComPort || control == cbBaudRate;
        if (isCombo) height = scale(layout::ComboDropHeight);
        SetWindowPos(control, nullptr, scale(box.x), scale(box.y), width, height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    SelectObject(dc, previousFont);
    ReleaseDC(handle(), dc);
    font_ = std::move(font);

    // The closed list is as high as the edit boxes beside it.
    // Systems differ in how the field height maps to the closed height, so
    // correct it by what is measured.
    for (HWND combo : {cbComPort, cbBaudRate}) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            RECT closed{};
            GetWindowRect(combo, &closed);
            const int error = scale(layout::ComboHeight) - (closed.bottom - closed.top);
            if (error == 0) break;
            const auto field = SendMessageW(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
            if (field + error <= 0) break;
            SendMessageW(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field + error);
        }
    }

    const int glyph = scale(layout::GlyphPixels);
    ImageList connectGlyph = buttonGlyph(pictures::Glyph::Connect, glyph);
    ImageList saveGlyph = buttonGlyph(pictures::Glyph::Save, glyph);
    ImageList hideGlyph = buttonGlyph(pictures::Glyph::Hide, glyph);
    setButtonGlyph(btnConnect, connectGlyph, BUTTON_IMAGELIST_ALIGN_TOP);
    setButtonGlyph(btnSaveParams, saveGlyph, BUTTON_IMAGELIST_ALIGN_LEFT);
    setButtonGlyph(btnHide, hideGlyph, BUTTON_IMAGELIST_ALIGN_LEFT);
    connectGlyph_ = std::move(connectGlyph);
    saveGlyph_ = std::move(saveGlyph);
    hideGlyph_ = std::move(hideGlyph);

    RECT frame{0, 0, scale(layout::ClientWidth), scale(layout::ClientHeight)};
    platform::win32::dpiFunctions().adjustWindowRect(frame, FormStyle, FormExStyle, dpi);
    SetWindowPos(handle(), nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(handle(), nullptr, TRUE);
}

bool TfrmTavrino::addTrayIcon(std::chrono::milliseconds retryBound)
{
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(retryBound.count());
    while (!TrayIcon1.add()) {
        if (GetTickCount64() >= deadline) return false;
        // A "TaskbarCreated" broadcast meanwhile adds the icon at once.
        const ULONGLONG retryAt = std::min(deadline, GetTickCount64() + 500);
        while (!TrayIcon1.visible() && GetTickCount64() < retryAt) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                if (message.message == WM_QUIT) {
                    // The quit belongs to the real message loop.
                    PostQuitMessage(static_cast<int>(message.wParam));
                    throw StartupEnded();
                }
                TranslateMessage(&message);
                DispatchMessageW(&message);
                // The session ended meanwhile and took the window with it.
                if (!window_) throw StartupEnded();
            }
        }
        if (TrayIcon1.visible()) return true;
    }
    return true;
}

// --- live settings and what the relay and link control show -------------

bool TfrmTavrino::activateWindow() const { return c::checked(cbActivateWindow); }
std::string TfrmTavrino::targetTitle() const { return c::text(edtAppName); }
bool TfrmTavrino::maximizeWindow() const { return c::checked(cbMaximizedWindow); }
std::string TfrmTavrino::portText() const { return c::selectedText(cbComPort); }
std::string TfrmTavrino::baudText() const { return c::selectedText(cbBaudRate); }
int TfrmTavrino::delay() const { return c::upDownPosition(udDelay); }

void TfrmTavrino::showLoaded(const settings::LoadedSettings& loaded)
{
    c::setText(edtAppName, loaded.title);
    c::setChecked(cbActivateWindow, loaded.activate);
    c::setChecked(cbMaximizedWindow, loaded.maximize);
    c::select(cbComPort, loaded.portIndex);
    c::select(cbBaudRate, loaded.baudIndex);
    c::setUpDownPosition(udDelay, loaded.delay);
    // No control shows the text mode; the status line says it until the first scan.
    if (const std::string note = statusAfterLoad(loaded); !note.empty()) showStatus(note);
}

void TfrmTavrino::showStatus(const std::string& text) { c::setText(lblScanString, text); }
std::string TfrmTavrino::caption() const { return c::text(btnConnect); }
void TfrmTavrino::setCaption(const std::string& caption) { c::setText(btnConnect, caption); }

void TfrmTavrino::show(const std::string& text, const std::string& caption, unsigned flags)
{
    boxCaption_ = caption;
    MessageBoxW(handle(), toWide(text).c_str(), toWide(caption).c_str(), flags);
    boxCaption_.reset();
}

void TfrmTavrino::closeBox()
{
    if (!boxCaption_) return;
    // The box is a dialog of this thread owned by the window, with the
    // caption it was shown with; its OK ends it as a click would.
    struct Search {
        HWND owner;
        const std::string& caption;
        HWND box = nullptr;
    } search{handle(), *boxCaption_};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM data) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(data);
            wchar_t className[16]{};
            GetClassNameW(window, className, 16);
            if (std::wcscmp(className, L"#32770") != 0 || GetWindow(window, GW_OWNER) != s.owner) return TRUE;
            if (c::text(window) != s.caption) return TRUE;
            s.box = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    if (search.box != nullptr) PostMessageW(search.box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

void TfrmTavrino::warn(const std::string& title, const std::string& text)
{
    TrayIcon1.showBalloon(title, text, TrayIcon::Balloon::Warning);
}

void TfrmTavrino::inform(const std::string& title, const std::string& text)
{
    TrayIcon1.showBalloon(title, text, TrayIcon::Balloon::Info);
}

// --- handlers -------------------------------------------------------------

void TfrmTavrino::FormCreate()
{
    // The connect itself, not a click message: a click may be ignored by a
    // window that is hidden and was never active.
    loadThenConnect(*this, files_, [this] { reconnect_.connectAtStartUp(); },
                    [](const std::exception& error) { application::showException(error); });
}

void TfrmTavrino::FormCloseQuery(bool& CanClose)
{
    CanClose = !IsWindowVisible(handle());
    if (!CanClose) hideForm();
}

void TfrmTavrino::FormDestroy() {}

void TfrmTavrino::btnConnectClick() { reconnect_.connectClicked(); }
void TfrmTavrino::BitBtn1Click() { testCommand_.click(); }
void TfrmTavrino::Timer1Timer() { testCommand_.run(); }

void TfrmTavrino::btnSaveParamsClick() { saveForm(*this, files_); }

void TfrmTavrino::btnHideClick() { hideForm(); }

void TfrmTavrino::CPDReceiveData(platform::SerialPort& Sender, const std::uint8_t* DataPtr,
                                 std::uint32_t DataSize)
{
    scanRelay_.received(Sender, DataPtr, DataSize);
}

void TfrmTavrino::CPDConnectionLost() { reconnect_.connectionLost(); }
void TfrmTavrino::TrayIcon1DblClick() { N1Click(); }
void TfrmTavrino::N1Click() { showForm(); }

void TfrmTavrino::N2Click()
{
    hideForm();
    closeForm();
}

// --- window ---------------------------------------------------------------

void TfrmTavrino::showForm()
{
    if (!shownBefore_) {
        RECT frame{}, work{};
        GetWindowRect(handle(), &frame);
        MONITORINFO monitor{};
        monitor.cbSize = sizeof(monitor);
        GetMonitorInfoW(MonitorFromWindow(handle(), MONITOR_DEFAULTTOPRIMARY), &monitor);
        work = monitor.rcMonitor;
        const int width = frame.right - frame.left;
        const int height = frame.bottom - frame.top;
        SetWindowPos(handle(), nullptr, work.left + (work.right - work.left - width) / 2,
                     work.top + (work.bottom - work.top - height) / 2, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        shownBefore_ = true;
    }
    ShowWindow(handle(), SW_SHOW);
    SetForegroundWindow(handle());
}

void TfrmTavrino::hideForm() { ShowWindow(handle(), SW_HIDE); }

void TfrmTavrino::closeForm() { SendMessageW(handle(), WM_CLOSE, 0, 0); }

void TfrmTavrino::onCommand(HWND control, UINT code)
{
    if (code == BN_CLICKED) {
        if (control == btnConnect) btnConnectClick();
        else if (control == BitBtn1) BitBtn1Click();
        else if (control == btnSaveParams) btnSaveParamsClick();
        else if (control == btnHide) btnHideClick();
    } else if (code == EN_KILLFOCUS && control == edtDelay) {
        // A number out of range does not count: the box shows the position again.
        c::setUpDownPosition(udDelay, c::upDownPosition(udDelay));
    }
}

void TfrmTavrino::onDeviceChange(WPARAM event, LPARAM data)
{
    const std::optional<std::string> port = serialPortOf(event, data);
    if (!port) return;
    if (event == DBT_DEVICEARRIVAL) reconnect_.portArrived(*port);
    if (event == DBT_DEVICEREMOVECOMPLETE) reconnect_.portRemoved(*port);
}

LRESULT TfrmTavrino::handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        if (lParam != 0) {
            application::guarded([&] { onCommand(reinterpret_cast<HWND>(lParam), HIWORD(wParam)); });
            return 0;
        }
        break;
    case WM_CLOSE: {
        bool canClose = true;
        application::guarded([&] { FormCloseQuery(canClose); });
        if (canClose) DestroyWindow(window);
        return 0;
    }
    case WM_QUERYENDSESSION: {
        bool canClose = true;
        application::guarded([&] { FormCloseQuery(canClose); });
        return canClose ? TRUE : FALSE;
    }
    case WM_ENDSESSION:
        if (wParam != FALSE) DestroyWindow(window); // the session ends: go now
        return 0;
    case ConnectionLostMessage:
        application::guarded([this] { CPDConnectionLost(); });
        return 0;
    case WM_DEVICECHANGE:
        // Broadcast to top-level windows only, which this hidden one is.
        application::guarded([&] { onDeviceChange(wParam, lParam); });
        return TRUE;
    case WM_DPICHANGED: {
        layOut(HIWORD(wParam));
        const auto* suggested = reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(window, nullptr, suggested->left, suggested->top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_DESTROY:
        application::guarded([this] { FormDestroy(); });
        PostQuitMessage(0);
        return 0;
    default: break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK TfrmTavrino::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<TfrmTavrino*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        // Destroyed by a close: nothing left for the destructor to destroy.
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        self->window_.release();
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return self->handleMessage(window, message, wParam, lParam);
}

} // namespace shell
