#pragma once
// Reading and writing standard controls in Windows-1251 text.
#include <windows.h>
#include <string>
#include <vector>

namespace shell::controls {

std::string text(HWND control);
void setText(HWND control, const std::string& text);

bool checked(HWND checkBox);
void setChecked(HWND checkBox, bool on);

// The selected item's text of a drop-down list; empty when none is selected.
std::string selectedText(HWND comboBox);
void select(HWND comboBox, int index); // -1 selects nothing
void setItems(HWND comboBox, const std::vector<std::string>& items);

int upDownPosition(HWND upDown);
void setUpDownPosition(HWND upDown, int position);

// Runs the button's click handler as its own click would, without the mouse
// messages of BM_CLICK, which a window that is not active may ignore.
void runClickHandler(HWND button);

// Makes a group box or panel pass its children's notifications on to owner,
// so the controls can sit inside it as in any dialog.
void forwardNotifications(HWND container, HWND owner);

} // namespace shell::controls
