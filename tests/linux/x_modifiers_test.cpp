// Held modifiers as the X desktop reports them, with keys held down through
// XTest as a person would hold them.
// GoogleTest first: the X headers define None, a name it uses itself.
#include <gtest/gtest.h>
#include "platform/linux/x_desktop.h"
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <memory>

namespace {

struct CloseDisplay {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

class HeldModifiers : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(display_, nullptr); }

    void key(KeySym keysym, bool down)
    {
        const KeyCode code = XKeysymToKeycode(display_.get(), keysym);
        ASSERT_NE(code, 0) << XKeysymToString(keysym) << " has no key";
        XTestFakeKeyEvent(display_.get(), code, down ? True : False, CurrentTime);
        XSync(display_.get(), False);
    }

    std::unique_ptr<Display, CloseDisplay> display_{XOpenDisplay(nullptr)};
    platform::session::XDesktop desktop;
};

TEST_F(HeldModifiers, AreShiftCtrlAltAndTheWindowsKeyWhileDown)
{
    for (const KeySym modifier : {XK_Shift_L, XK_Shift_R, XK_Control_L, XK_Control_R, XK_Alt_L, XK_Super_L}) {
        key(modifier, true);
        EXPECT_TRUE(desktop.modifiersHeld()) << XKeysymToString(modifier) << " held";
        key(modifier, false);
        EXPECT_FALSE(desktop.modifiersHeld()) << XKeysymToString(modifier) << " released";
    }
}

// Locked, not held: they change what a key types, as on Windows, and do not
// stop a scan.
TEST_F(HeldModifiers, AreNotTheLocks)
{
    for (const KeySym lock : {XK_Caps_Lock, XK_Num_Lock}) {
        key(lock, true);
        key(lock, false);
        EXPECT_FALSE(desktop.modifiersHeld()) << XKeysymToString(lock) << " locked";
        key(lock, true);
        key(lock, false);
    }
}

} // namespace
