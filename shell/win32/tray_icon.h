#pragma once
// The notification-area icon: tooltip, still icon, animation frames stepped
// by a timer, popup menu on right-button release, double-click event. It
// lives on a hidden top-level window of its own, because only top-level
// windows hear the taskbar's "TaskbarCreated" broadcast.
#include "platform/link_view.h"
#include "platform/win32/handles.h"
#include "platform/win32/message_filter.h"
#include "platform/win32/utility_window.h"
#include "shell/common/frame_steps.h"
#include "shell/win32/pictures.h"
#include <shellapi.h>
#include <functional>
#include <string>
#include <vector>

namespace shell {

class PopupMenu;

using pictures::TrayPictures;
// Draws the tray's pictures size x size pixels.
using TrayArtwork = std::function<TrayPictures(int size)>;

class TrayIcon final : public platform::TrayAnimation {
public:
    static constexpr unsigned AnimateIntervalMs = FrameSteps::IntervalMs;

    // tooltip is cut to 127 bytes; the icon is not shown until add(). The
    // taskbar's "TaskbarCreated" passes the filter, so an elevated copy
    // hears it too. The pictures are drawn at the system's small-icon size
    // for the DPI of the icon's window, and again when that changes: scaled
    // by the shell they would blur.
    TrayIcon(const std::string& tooltip, TrayArtwork artwork,
             platform::win32::MessageFilter& filter = platform::win32::systemMessageFilter());
    ~TrayIcon() override;

    // Adds the icon to the notification area; false when the shell refuses
    // (no taskbar yet, for instance). An icon the shell still has counts as
    // added: it is brought up to date instead.
    bool add();
    bool visible() const { return added_; }

    void setAnimate(bool on) override;
    void setIconIndex(int index) override;
    int iconIndex() const { return steps_.index(); }
    bool animating() const { return steps_.animating(); }

    enum class Balloon { Warning, Info };
    // Title and text are Windows-1251.
    void showBalloon(const std::string& title, const std::string& text, Balloon kind = Balloon::Warning);

    void setPopupMenu(PopupMenu* menu) { menu_ = menu; }
    // The window that owns the icon's messages.
    HWND handle() const { return window_.handle(); }

    std::function<void()> OnDblClick;
    // Raised after the icon was added again for a re-created taskbar.
    std::function<void()> OnTaskbarCreated;

private:
    static constexpr UINT CallbackMessage = WM_APP + 1;
    static constexpr UINT_PTR AnimationTimer = 1;
    static constexpr UINT IconId = 1;

    std::optional<LRESULT> handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // Draws the pictures anew when the small-icon size for that DPI differs
    // from theirs.
    void fitPictures(UINT dpi);
    void onNotify(UINT mouseMessage);
    void step();
    void show(HICON icon);
    void updateTimer();
    NOTIFYICONDATAW notifyData(HICON icon) const;

    std::wstring tooltip_;
    TrayArtwork artwork_;
    int pictureSize_ = 0;
    platform::win32::UniqueIcon still_;
    std::vector<platform::win32::UniqueIcon> frames_;
    HICON shown_ = nullptr;
    FrameSteps steps_;
    bool added_ = false;
    PopupMenu* menu_ = nullptr;
    UINT taskbarCreated_ = 0;
    platform::win32::UtilityWindow window_;
};

} // namespace shell
