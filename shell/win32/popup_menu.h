#pragma once
#include "platform/win32/handles.h"
#include <functional>
#include <string>
#include <vector>

namespace shell {

// A popup menu of plain command items; the first added as default is bold.
class PopupMenu {
public:
    PopupMenu();

    // Returns the item's command id.
    UINT addItem(const std::string& caption, std::function<void()> onClick, bool isDefault = false);
    // Opens at the screen point and runs the chosen item's handler.
    void popup(HWND owner, POINT at);
    HMENU handle() const { return menu_.get(); }

private:
    platform::win32::UniqueMenu menu_;
    std::vector<std::function<void()>> handlers_;
};

} // namespace shell
