#pragma once
// What a KWin script tells of KWin's windows, and the script that tells it:
// one look at every normal window and dialog, taken after an action on one
// of them (activate it, which un-minimizes it too, or maximize it).
#include <QString>
#include <optional>
#include <string>
#include <vector>

namespace platform::kde {

struct KwinWindow {
    std::string id;      // KWin's own, stable while the window lives
    std::string caption; // UTF-8
    bool minimized = false;
    bool maximized = false;
    bool modal = false;
    std::string transientFor; // the id of the window it is a dialog of, or empty
    unsigned long processId = 0;
};

struct KwinWindowList {
    bool acted = false; // the action found its window
    std::string active; // the id of the active window, or empty
    std::vector<KwinWindow> windows;
};

enum class KwinAction { None, Activate, Maximize };

QString kwinWindowScript(KwinAction action, const std::string& windowId);

// The text as a string literal of JavaScript.
QString javaScriptString(const QString& text);

// None when the answer is not such a list.
std::optional<KwinWindowList> parseKwinWindowList(const QString& answer);

} // namespace platform::kde
