#include "shell/win32/popup_menu.h"
#include "platform/win32/text.h"
#include <stdexcept>

namespace shell {

PopupMenu::PopupMenu() : menu_(CreatePopupMenu())
{
    if (!menu_) throw std::runtime_error("CreatePopupMenu failed");
}

UINT PopupMenu::addItem(const std::string& caption, std::function<void()> onClick, bool isDefault)
{
    handlers_.push_back(std::move(onClick));
    const UINT id = static_cast<UINT>(handlers_.size());
    AppendMenuW(menu_.get(), MF_STRING, id, platform::win32::toWide(caption).c_str());
    if (isDefault) SetMenuDefaultItem(menu_.get(), id, FALSE);
    return id;
}

void PopupMenu::popup(HWND owner, POINT at)
{
    // The owner must be in front, or the menu does not close when the user
    // clicks elsewhere.
    SetForegroundWindow(owner);
    const UINT id = static_cast<UINT>(TrackPopupMenu(
        menu_.get(), TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, at.x, at.y, 0, owner, nullptr));
    PostMessageW(owner, WM_NULL, 0, 0);
    if (id >= 1 && id <= handlers_.size() && handlers_[id - 1]) handlers_[id - 1]();
}

} // namespace shell
