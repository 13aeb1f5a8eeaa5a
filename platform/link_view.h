#pragma once
// What the link control shows the user: the connect button's caption (which
// is also the connection state), the tray animation and the warning box.
#include <string>

namespace platform {

class ConnectButton {
public:
    virtual ~ConnectButton() = default;
    virtual std::string caption() const = 0;
    virtual void setCaption(const std::string& caption) = 0;
};

class TrayAnimation {
public:
    virtual ~TrayAnimation() = default;
    virtual void setAnimate(bool on) = 0;
    virtual void setIconIndex(int index) = 0;
};

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // Application-modal; returns once the user has answered, or once close
    // was called while it was up.
    virtual void show(const std::string& text, const std::string& caption, unsigned flags) = 0;
    // Takes the box that show waits on away, as its OK would; nothing when
    // none is up.
    virtual void closeBox() = 0;
};

} // namespace platform
