#pragma once
// The six values the user sets in the window, read at the moment they are
// needed; the window's controls are their only store.
#include <string>

namespace relay {

class LiveSettings {
public:
    virtual ~LiveSettings() = default;
    virtual bool activateWindow() const = 0;
    virtual std::string targetTitle() const = 0;
    virtual bool maximizeWindow() const = 0;
    virtual std::string portText() const = 0;
    virtual std::string baudText() const = 0;
    virtual int delay() const = 0;
    // Each byte typed as the Windows-1251 character it encodes, instead of
    // as the key whose virtual-key code it is. Held by the settings file
    // alone: the window has no control for it.
    virtual bool textMode() const { return false; }
};

// Where the relay shows the text of the last chunk.
class StatusSink {
public:
    virtual ~StatusSink() = default;
    virtual void showStatus(const std::string& text) = 0;
};

} // namespace relay
