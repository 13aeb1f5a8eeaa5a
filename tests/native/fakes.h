#pragma once
// Test doubles of the platform seam. Every call lands in one ordered timeline
// of readable entries, so a test states the exact sequence it expects.
#include "platform/desktop.h"
#include "platform/link_view.h"
#include "platform/serial_port.h"
#include "platform/timer.h"
#include "relay/live_settings.h"
#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace fakes {

using Timeline = std::vector<std::string>;

inline std::string hexByte(unsigned value)
{
    char text[8];
    std::snprintf(text, sizeof(text), "0x%02X", value);
    return text;
}

// The till program in front, with the same rights as Tavrino.
inline platform::KeyboardTarget tillInFront()
{
    platform::KeyboardTarget target;
    target.title = "Till";
    target.program = "C:\\Till\\till.exe";
    return target;
}

// A desktop on which every request is granted at once; the foreground
// rules themselves are the ForegroundRules fake's.
class Desktop final : public platform::Desktop {
public:
    explicit Desktop(Timeline& timeline) : timeline_(timeline) {}

    // Title of the one window that exists; lookups of any other give 0.
    std::string existingTitle;
    platform::WindowHandle existingHandle = 7;
    bool existingVisible = true;
    bool existingMaximized = false;
    // A dialog that the window shows over itself, if any.
    platform::WindowHandle popupHandle = 0;
    bool popupVisible = true;
    // Runs at each pause, after it is recorded (e.g. to change the delay).
    std::function<void()> onPause;
    // Runs when a window is brought to the front, after it is recorded.
    std::function<void()> onFront;
    // The window in front, as the relay sees it before typing.
    platform::KeyboardTarget target = tillInFront();
    // How many key events the system takes before it drops one; -1: all.
    int keysTaken = -1;
    // A person holds a modifier down from the first moment of the clock
    // until the second.
    std::uint64_t modifiersPressedAt = 0;
    std::uint64_t modifiersReleasedAt = 0;
    // Where keys go now; none where the desktop does not tell.
    std::optional<platform::KeyboardFocus> focus = platform::KeyboardFocus{7, 8, false};
    // Runs at each key the system takes, after it is recorded (e.g. to
    // take time, or to move the focus).
    std::function<void()> onKey;
    // Characters this desktop cannot type.
    std::u32string untypable;

    bool pressKey(std::uint8_t virtualKey) override
    {
        if (keysTaken == 0) {
            timeline_.push_back("key " + hexByte(virtualKey) + " dropped");
            return false;
        }
        if (keysTaken > 0) --keysTaken;
        // A key that a person's modifier joins is another key.
        timeline_.push_back("key " + hexByte(virtualKey) + (modifiersHeld() ? " with a modifier held" : ""));
        if (onKey) onKey();
        return true;
    }
    bool typeCharacter(char32_t character) override
    {
        char code[16];
        std::snprintf(code, sizeof(code), "char U+%04X", static_cast<unsigned>(character));
        if (keysTaken == 0) {
            timeline_.push_back(std::string(code) + " dropped");
            return false;
        }
        if (keysTaken > 0) --keysTaken;
        timeline_.push_back(code);
        if (onKey) onKey();
        return true;
    }
    bool canTypeCharacter(char32_t character) override
    {
        return untypable.find(character) == std::u32string::npos;
    }
    bool modifiersHeld() override { return modifiersPressedAt <= now_ && now_ < modifiersReleasedAt; }
    std::optional<platform::KeyboardFocus> keyboardFocus() override { return focus; }
    void pause(unsigned ms) override
    {
        timeline_.push_back("pause " + std::to_string(ms));
        now_ += ms;
        if (onPause) onPause();
    }
    std::uint64_t nowMs() override { return now_; }
    void advanceClock(std::uint64_t ms) { now_ += ms; }
    platform::WindowHandle findTopLevelWindow(const std::string& title) override
    {
        timeline_.push_back("find '" + title + "'");
        return title == existingTitle ? existingHandle : 0;
    }
    bool isVisible(platform::WindowHandle window) override
    {
        return window == popupHandle ? popupVisible : window == existingHandle && existingVisible;
    }
    platform::WindowHandle lastActivePopup(platform::WindowHandle window) override
    {
        return window == existingHandle && popupHandle != 0 ? popupHandle : window;
    }
    bool isMaximized(platform::WindowHandle window) override
    {
        return window == existingHandle && existingMaximized;
    }
    void maximize(platform::WindowHandle window) override
    {
        timeline_.push_back("maximize " + std::to_string(window));
    }
    platform::KeyboardTarget keyboardTarget() override { return target; }

    bool isMinimized(platform::WindowHandle) override { return false; }
    void restore(platform::WindowHandle) override {}
    platform::WindowHandle foregroundWindow() override { return foreground_; }
    bool belongsTo(platform::WindowHandle window, platform::WindowHandle target) override
    {
        return window == target;
    }
    bool setForegroundWindow(platform::WindowHandle window) override
    {
        timeline_.push_back("front " + std::to_string(window));
        foreground_ = window;
        if (onFront) onFront();
        return true;
    }
    void sendEmptyMouseInput() override {}
    bool isHung(platform::WindowHandle) override { return false; }
    bool attachInputTo(platform::WindowHandle) override { return true; }
    void detachInputFrom(platform::WindowHandle) override {}
    void bringWindowToTop(platform::WindowHandle) override {}
    bool readyForKeys(platform::WindowHandle) override { return true; }

private:
    Timeline& timeline_;
    std::uint64_t now_ = 0;
    platform::WindowHandle foreground_ = 0;
};

class Notifier final : public platform::Notifier {
public:
    explicit Notifier(Timeline& timeline) : timeline_(timeline) {}
    void warn(const std::string& title, const std::string& text) override
    {
        timeline_.push_back("balloon '" + title + "' '" + text + "'");
    }
    void inform(const std::string& title, const std::string& text) override
    {
        timeline_.push_back("info balloon '" + title + "' '" + text + "'");
    }

private:
    Timeline& timeline_;
};

struct Settings final : relay::LiveSettings {
    bool activate = false;
    std::string title;
    bool maximize = false;
    std::string port;
    std::string baud;
    int delayMs = 30;
    bool characters = false; // the text mode

    bool activateWindow() const override { return activate; }
    std::string targetTitle() const override { return title; }
    bool maximizeWindow() const override { return maximize; }
    std::string portText() const override { return port; }
    std::string baudText() const override { return baud; }
    int delay() const override { return delayMs; }
    bool textMode() const override { return characters; }
};

class Status final : public relay::StatusSink {
public:
    explicit Status(Timeline& timeline) : timeline_(timeline) {}
    void showStatus(const std::string& text) override { timeline_.push_back("status '" + text + "'"); }

private:
    Timeline& timeline_;
};

// A clock that moves only when told, or when something pauses on it.
class Clock final : public platform::Clock {
public:
    std::uint64_t nowMs() override { return now; }
    void pause(unsigned ms) override { now += ms; }
    std::uint64_t now = 0;
};

// A timer on a fake clock: advance() fires it as a real one would. A handler
// that takes time moves the clock on; the next tick is then due at once if
// its time has passed, as a WM_TIMER that waited in the queue.
class Timer final : public platform::Timer {
public:
    explicit Timer(unsigned intervalMs) : Timer(intervalMs, ownClock_) {}
    Timer(unsigned intervalMs, Clock& clock) : clock_(clock), intervalMs_(intervalMs) {}

    void setEnabled(bool enabled) override
    {
        enabled_ = enabled;
        if (enabled) dueAt_ = clock_.now + intervalMs_;
    }
    bool enabled() const override { return enabled_; }
    void setInterval(unsigned intervalMs) override
    {
        intervalMs_ = intervalMs;
        if (enabled_) setEnabled(true);
    }
    unsigned interval() const { return intervalMs_; }

    std::uint64_t now() const { return clock_.now; }
    void advance(std::uint64_t ms)
    {
        const std::uint64_t until = clock_.now + ms;
        while (enabled_ && dueAt_ <= until) {
            clock_.now = std::max(clock_.now, dueAt_);
            dueAt_ = clock_.now + intervalMs_;
            if (OnTimer) OnTimer();
        }
        clock_.now = std::max(clock_.now, until);
    }

private:
    Clock ownClock_;
    Clock& clock_;
    unsigned intervalMs_;
    bool enabled_ = false;
    std::uint64_t dueAt_ = 0;
};

class SerialPort final : public platform::SerialPort {
public:
    explicit SerialPort(Timeline& timeline) : timeline_(timeline) {}
    bool opens = true;
    std::string advice; // after a failed open
    bool lineErrors = false; // the line reports errors as the chunk is read
    bool answers = true;     // an open port's device still answers
    // Runs at each open, before it succeeds or fails (e.g. to take time).
    std::function<void()> onOpen;

    void SetPortName(const std::string& name) override
    {
        timeline_.push_back("port name '" + name + "'");
        name_ = name;
    }
    std::string PortName() const override { return name_; }
    void SetBaudRateValue(std::uint32_t baud) override
    {
        timeline_.push_back("baud " + std::to_string(baud));
        baud_ = baud;
    }
    std::uint32_t BaudRateValue() const override { return baud_; }
    bool Open() override
    {
        if (onOpen) onOpen();
        timeline_.push_back(opens ? "open ok" : "open fails");
        connected_ = connected_ || opens;
        return connected_;
    }
    void Close() override
    {
        timeline_.push_back("close");
        connected_ = false;
    }
    bool Connected() const override { return connected_; }
    std::string FailureAdvice() const override { return connected_ ? std::string() : advice; }
    bool LineErrors() const override { return lineErrors; }
    bool Answers() const override { return connected_ && answers; }

private:
    Timeline& timeline_;
    std::string name_;
    std::uint32_t baud_ = 0;
    bool connected_ = false;
};

class LinkView final : public platform::ConnectButton,
                       public platform::TrayAnimation,
                       public platform::MessageBoxes {
public:
    LinkView(Timeline& timeline, std::string initialCaption)
        : timeline_(timeline), caption_(std::move(initialCaption))
    {
    }

    std::string caption() const override { return caption_; }
    void setCaption(const std::string& caption) override
    {
        timeline_.push_back("caption '" + caption + "'");
        caption_ = caption;
    }
    void setAnimate(bool on) override { timeline_.push_back(on ? "animate on" : "animate off"); }
    void setIconIndex(int index) override { timeline_.push_back("icon " + std::to_string(index)); }
    void show(const std::string& text, const std::string& caption, unsigned flags) override
    {
        timeline_.push_back("box '" + text + "' '" + caption + "' " + hexByte(flags));
        // What happens while the box is up, before anyone answers it.
        if (whileBoxIsUp) whileBoxIsUp();
    }
    void closeBox() override { timeline_.push_back("box closed"); }

    std::function<void()> whileBoxIsUp;

private:
    Timeline& timeline_;
    std::string caption_;
};

} // namespace fakes
