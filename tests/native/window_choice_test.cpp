// Which window of the till's title takes the scan, among windows listed
// from the front to the back.
#include "text/window_choice.h"
#include <gtest/gtest.h>
#include <vector>

namespace {

using text::WindowKind;

WindowKind plain() { return {}; }
WindowKind hidden() { return {.visible = false}; }
WindowKind disabled() { return {.enabled = false}; }
WindowKind toolWindow() { return {.toolWindow = true}; }
WindowKind neverActive() { return {.takesActivation = false}; }
WindowKind cloaked() { return {.cloaked = true}; }
WindowKind owned() { return {.owned = true}; }

struct ChoiceCase {
    const char* name;
    std::vector<WindowKind> frontToBack;
    std::optional<std::size_t> chosen;
};

TEST(WindowChoice, ThePersonsWindowAmongWindowsOfOneTitle)
{
    const ChoiceCase cases[] = {
        {"two plain windows: the one in front", {plain(), plain()}, 0},
        {"a hidden one in front is passed over", {hidden(), plain()}, 1},
        {"a disabled one in front is passed over", {disabled(), plain()}, 1},
        {"a disabled one that shows its own dialog keeps its place",
         {{.enabled = false, .showsDialog = true}, plain()}, 0},
        {"a tool window in front is passed over", {toolWindow(), plain()}, 1},
        {"a window that never takes activation is passed over", {neverActive(), plain()}, 1},
        {"a cloaked one in front is passed over", {cloaked(), plain()}, 1},
        {"an owned one in front yields to an unowned one behind", {owned(), plain()}, 1},
        {"owned windows alone: the one in front", {owned(), owned()}, 0},
        {"an owned one is taken when no unowned one can type",
         {disabled(), owned(), toolWindow()}, 1},
        {"a disabled owned one is no fallback", {{.enabled = false, .owned = true}, owned()}, 1},
        {"none that can take keys", {hidden(), disabled(), toolWindow(), neverActive(), cloaked()}, std::nullopt},
        {"no window at all", {}, std::nullopt},
    };
    for (const ChoiceCase& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(text::chooseWindow(row.frontToBack), row.chosen);
    }
}

} // namespace
