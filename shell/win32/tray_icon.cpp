#include "shell/win32/tray_icon.h"
#include "platform/win32/dpi.h"
#include "platform/win32/text.h"
#include "shell/win32/popup_menu.h"
#include <shellapi.h>
#include <algorithm>
#include <iterator>

namespace shell {

namespace {

constexpr std::size_t TooltipBytes = 127;

// Lets messages already queued (a repaint, a pending click) run before the
// menu's own loop takes over.
void processPendingMessages()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

} // namespace

TrayIcon::TrayIcon(const std::string& tooltip, TrayArtwork artwork, platform::win32::MessageFilter& filter)
    : tooltip_(platform::win32::toWide(tooltip.substr(0, TooltipBytes))), artwork_(std::move(artwork)),
      steps_(0), taskbarCreated_(RegisterWindowMessageW(L"TaskbarCreated")),
      window_([this](UINT m, WPARAM w, LPARAM l) { return handleMessage(m, w, l); },
              platform::win32::UtilityWindow::Kind::HiddenTopLevel)
{
    fitPictures(platform::win32::dpiFunctions().dpiForWindow(window_.handle()));
    steps_ = FrameSteps(static_cast<int>(frames_.size()));
    if (taskbarCreated_ != 0) filter.allowFromLowerRights(window_.handle(), taskbarCreated_);
}

void TrayIcon::fitPictures(UINT dpi)
{
    const int size = platform::win32::dpiFunctions().smallIconSize(dpi);
    if (size == pictureSize_) return;
    TrayPictures pictures = artwork_(size);
    // The same picture as before, at the new size.
    const auto shownFrame = std::ranges::find_if(frames_, [this](const auto& frame) { return frame.get() == shown_; });
    const std::size_t shownIndex = static_cast<std::size_t>(shownFrame - frames_.begin());
    still_ = std::move(pictures.still);
    frames_ = std::move(pictures.frames);
    shown_ = shownIndex < frames_.size() ? frames_[shownIndex].get() : still_.get();
    pictureSize_ = size;
}

TrayIcon::~TrayIcon()
{
    KillTimer(window_.handle(), AnimationTimer);
    if (added_) {
        NOTIFYICONDATAW data = notifyData(nullptr);
        Shell_NotifyIconW(NIM_DELETE, &data);
    }
}

NOTIFYICONDATAW TrayIcon::notifyData(HICON icon) const
{
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof(data);
    data.hWnd = window_.handle();
    data.uID = IconId;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = CallbackMessage;
    data.hIcon = icon;
    std::copy_n(tooltip_.data(), std::min(tooltip_.size(), std::size(data.szTip) - 1), data.szTip);
    return data;
}

bool TrayIcon::add()
{
    fitPictures(platform::win32::dpiFunctions().dpiForWindow(window_.handle()));
    NOTIFYICONDATAW data = notifyData(shown_);
    // "TaskbarCreated" also comes when the icons survived (any program may
    // broadcast it), and then the shell refuses a second add.
    added_ = Shell_NotifyIconW(NIM_ADD, &data) != FALSE || Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
    updateTimer();
    return added_;
}

void TrayIcon::showBalloon(const std::string& title, const std::string& text, Balloon kind)
{
    if (!added_) return;
    NOTIFYICONDATAW data = notifyData(shown_);
    data.uFlags = NIF_INFO;
    data.dwInfoFlags = kind == Balloon::Warning ? NIIF_WARNING : NIIF_INFO;
    const std::wstring wideTitle = platform::win32::toWide(title);
    const std::wstring wideText = platform::win32::toWide(text);
    std::copy_n(wideTitle.data(), std::min(wideTitle.size(), std::size(data.szInfoTitle) - 1), data.szInfoTitle);
    std::copy_n(wideText.data(), std::min(wideText.size(), std::size(data.szInfo) - 1), data.szInfo);
    Shell_NotifyIconW(NIM_MODIFY, &data);
}

void TrayIcon::show(HICON icon)
{
    shown_ = icon;
    if (!added_) return;
    NOTIFYICONDATAW data = notifyData(icon);
    data.uFlags = NIF_ICON; // a frame change: the tooltip and callback stay as added
    Shell_NotifyIconW(NIM_MODIFY, &data);
}

void TrayIcon::setAnimate(bool on)
{
    steps_.setAnimate(on);
    updateTimer();
}

void TrayIcon::updateTimer()
{
    if (steps_.timerRuns(added_))
        SetTimer(window_.handle(), AnimationTimer, AnimateIntervalMs, nullptr);
    else
        KillTimer(window_.handle(), AnimationTimer);
}

void TrayIcon::setIconIndex(int index)
{
    if (const auto frame = steps_.select(index)) show(frames_[static_cast<std::size_t>(*frame)].get());
}

void TrayIcon::step()
{
    show(frames_[static_cast<std::size_t>(steps_.step())].get());
}

void TrayIcon::onNotify(UINT mouseMessage)
{
    switch (mouseMessage) {
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
        if (OnDblClick) OnDblClick();
        break;
    case WM_RBUTTONUP:
        if (menu_ != nullptr) {
            SetForegroundWindow(window_.handle());
            processPendingMessages();
            POINT at{};
            GetCursorPos(&at);
            menu_->popup(window_.handle(), at);
        }
        break;
    default: break;
    }
}

std::optional<LRESULT> TrayIcon::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == CallbackMessage) {
        onNotify(static_cast<UINT>(LOWORD(lParam)));
        return 0;
    }
    if (message == WM_TIMER && wParam == AnimationTimer) {
        step();
        return 0;
    }
    if (message == WM_DPICHANGED) {
        fitPictures(HIWORD(wParam));
        show(shown_);
        return 0;
    }
    if (message == taskbarCreated_ && taskbarCreated_ != 0) {
        add();
        if (OnTaskbarCreated) OnTaskbarCreated();
        return 0;
    }
    return std::nullopt;
}

} // namespace shell
