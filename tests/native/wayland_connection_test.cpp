// The connection to a Wayland compositor never waits on it without a bound.
#include "platform/linux/wayland/connection.h"
#include "tests/native/fake_compositor.h"
#include <gtest/gtest.h>

namespace {

using platform::wayland::Connection;

TEST(WaylandConnection, ACompositorThatNeverAnswersIsGivenUpAtTheStart)
{
    tests::FakeCompositor compositor(tests::FakeCompositor::Answers::Never);
    EXPECT_THROW(Connection{}, std::runtime_error);
}

TEST(WaylandConnection, TheGlobalsTheCompositorOffersLessTheHiddenOnes)
{
    tests::FakeCompositor compositor;
    EXPECT_TRUE(Connection().offers("org_kde_kwin_fake_input"));
    EXPECT_FALSE(Connection({"org_kde_kwin_fake_input"}).offers("org_kde_kwin_fake_input"));
    EXPECT_FALSE(Connection().offers("zwp_virtual_keyboard_manager_v1"));
}

} // namespace
