#include "tests/wayland/sway_screen.h"
#include "tests/linux/child_process.h"
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>

namespace tests {

namespace {

struct ClosePipe {
    void operator()(std::FILE* pipe) const { pclose(pipe); }
};

std::string outputOf(const std::string& command)
{
    const std::unique_ptr<std::FILE, ClosePipe> pipe(popen(command.c_str(), "r"));
    if (!pipe) return {};
    std::string output;
    char buffer[4096];
    for (std::size_t read; (read = std::fread(buffer, 1, sizeof(buffer), pipe.get())) > 0;) output.append(buffer, read);
    return output;
}

} // namespace

std::vector<SwayView> swayViews()
{
    std::vector<SwayView> views;
    std::istringstream lines(outputOf(SWAY_TREE));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        SwayView view;
        int focused = 0, visible = 0, fullscreen = 0;
        fields >> focused >> visible >> view.shell >> fullscreen;
        std::getline(fields >> std::ws, view.title);
        view.focused = focused != 0;
        view.visible = visible != 0;
        view.fullscreen = fullscreen != 0;
        views.push_back(view);
    }
    return views;
}

std::optional<SwayView> swayViewTitled(const std::string& title)
{
    for (const SwayView& view : swayViews())
        if (view.title == title) return view;
    return std::nullopt;
}

bool trayHasItemOf(pid_t pid)
{
    const std::string items = outputOf(
        "dbus-send --session --print-reply --dest=org.kde.StatusNotifierWatcher /StatusNotifierWatcher "
        "org.freedesktop.DBus.Properties.Get string:org.kde.StatusNotifierWatcher "
        "string:RegisteredStatusNotifierItems 2>/dev/null");
    // Each item is named by its owner's bus name, ":1.3/StatusNotifierItem".
    std::istringstream words(items);
    for (std::string word; words >> word;) {
        if (word.size() < 3 || word[1] != ':') continue;
        const std::string busName = word.substr(1, word.find('/') - 1);
        const std::string owner = outputOf(
            "dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus "
            "org.freedesktop.DBus.GetConnectionUnixProcessID string:" + busName + " 2>/dev/null");
        if (owner.find("uint32 " + std::to_string(pid) + "\n") != std::string::npos) return true;
    }
    return false;
}

void screenshot(const std::string& name)
{
    const char* folder = std::getenv("TAVRINO_SHOTS");
    if (folder != nullptr) runCommand({"/usr/bin/grim", std::string(folder) + "/" + name + ".png"});
}

} // namespace tests
