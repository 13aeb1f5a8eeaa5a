#include "platform/linux/composed_desktop.h"
#include "platform/linux/posix/monotonic_clock.h"

namespace platform::session {

ComposedDesktop::ComposedDesktop(std::unique_ptr<KeyInput> keys, std::unique_ptr<WindowFinder> windows,
                                 std::shared_ptr<void> keepAlive)
    : keepAlive_(std::move(keepAlive)), keys_(std::move(keys)), windows_(std::move(windows))
{
}

// The parts go before what they share.
ComposedDesktop::~ComposedDesktop()
{
    screenLock_.reset();
    keys_.reset();
    windows_.reset();
}

bool ComposedDesktop::pressKey(std::uint8_t virtualKey) { return keys_->pressKey(virtualKey); }
bool ComposedDesktop::modifiersHeld() { return keys_->modifiersHeld(); }
bool ComposedDesktop::typeCharacter(char32_t character) { return keys_->typeCharacter(character); }
bool ComposedDesktop::canTypeCharacter(char32_t character) { return keys_->canTypeCharacter(character); }

std::uint64_t ComposedDesktop::nowMs() { return posix::monotonicNowMs(); }
std::uint64_t ComposedDesktop::nowUs() { return posix::monotonicNowUs(); }

void ComposedDesktop::pause(unsigned milliseconds)
{
    windows_->lookAfresh();
    posix::pauseMs(milliseconds);
}

void ComposedDesktop::pauseUntilUs(std::uint64_t deadlineUs)
{
    windows_->lookAfresh();
    posix::pauseUntilUs(deadlineUs);
}

WindowHandle ComposedDesktop::findTopLevelWindow(const std::string& title)
{
    return windows_->findTopLevelWindow(title);
}
bool ComposedDesktop::isVisible(WindowHandle window) { return windows_->isVisible(window); }
WindowHandle ComposedDesktop::lastActivePopup(WindowHandle window) { return windows_->lastActivePopup(window); }
bool ComposedDesktop::isMaximized(WindowHandle window) { return windows_->isMaximized(window); }
void ComposedDesktop::maximize(WindowHandle window) { windows_->maximize(window); }
KeyboardTarget ComposedDesktop::keyboardTarget()
{
    KeyboardTarget target = windows_->keyboardTarget();
    if (screenLock_ && screenLock_->locked()) target.keyboardHeldElsewhere = true;
    return target;
}
std::optional<KeyboardFocus> ComposedDesktop::keyboardFocus() { return windows_->keyboardFocus(); }
bool ComposedDesktop::isMinimized(WindowHandle window) { return windows_->isMinimized(window); }
void ComposedDesktop::restore(WindowHandle window) { windows_->restore(window); }
WindowHandle ComposedDesktop::foregroundWindow() { return windows_->foregroundWindow(); }
bool ComposedDesktop::belongsTo(WindowHandle window, WindowHandle target)
{
    return windows_->belongsTo(window, target);
}
bool ComposedDesktop::setForegroundWindow(WindowHandle window) { return windows_->setForegroundWindow(window); }
void ComposedDesktop::bringWindowToTop(WindowHandle window) { windows_->bringWindowToTop(window); }
bool ComposedDesktop::readyForKeys(WindowHandle window) { return windows_->readyForKeys(window); }

} // namespace platform::session
