#include "shell/win32/controls.h"
#include "platform/win32/text.h"
#include <commctrl.h>

namespace shell::controls {

using platform::win32::fromWide;
using platform::win32::toWide;

std::string text(HWND control)
{
    const int length = GetWindowTextLengthW(control);
    std::wstring wide(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(control, wide.data(), length + 1);
    wide.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return fromWide(wide);
}

void setText(HWND control, const std::string& text)
{
    SetWindowTextW(control, toWide(text).c_str());
}

bool checked(HWND checkBox) { return SendMessageW(checkBox, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void setChecked(HWND checkBox, bool on)
{
    SendMessageW(checkBox, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

std::string selectedText(HWND comboBox)
{
    const LRESULT index = SendMessageW(comboBox, CB_GETCURSEL, 0, 0);
    if (index == CB_ERR) return {};
    const LRESULT length = SendMessageW(comboBox, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length == CB_ERR) return {};
    std::wstring wide(static_cast<std::size_t>(length) + 1, L'\0');
    SendMessageW(comboBox, CB_GETLBTEXT, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(wide.data()));
    wide.resize(static_cast<std::size_t>(length));
    return fromWide(wide);
}

void select(HWND comboBox, int index) { SendMessageW(comboBox, CB_SETCURSEL, static_cast<WPARAM>(index), 0); }

void setItems(HWND comboBox, const std::vector<std::string>& items)
{
    SendMessageW(comboBox, CB_RESETCONTENT, 0, 0);
    for (const auto& item : items)
        SendMessageW(comboBox, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(toWide(item).c_str()));
}

int upDownPosition(HWND upDown)
{
    // Also takes in a number typed into the box, once it lies in range.
    BOOL invalid = FALSE;
    const LRESULT position = SendMessageW(upDown, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&invalid));
    return static_cast<int>(position);
}

void setUpDownPosition(HWND upDown, int position)
{
    SendMessageW(upDown, UDM_SETPOS32, 0, position);
}

void runClickHandler(HWND button)
{
    SendMessageW(GetParent(button), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                 reinterpret_cast<LPARAM>(button));
}

namespace {

LRESULT CALLBACK forwardingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                UINT_PTR, DWORD_PTR owner)
{
    switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_VSCROLL:
    case WM_DRAWITEM:
        return SendMessageW(reinterpret_cast<HWND>(owner), message, wParam, lParam);
    case WM_ERASEBKGND: {
        // A group box paints only its frame; as a parent it must fill the
        // space its children do not cover.
        RECT client{};
        GetClientRect(window, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, GetSysColorBrush(COLOR_BTNFACE));
        return 1;
    }
    case WM_NCDESTROY: RemoveWindowSubclass(window, forwardingProc, 1); break;
    default: break;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

} // namespace

void forwardNotifications(HWND container, HWND owner)
{
    SetWindowSubclass(container, forwardingProc, 1, reinterpret_cast<DWORD_PTR>(owner));
}

} // namespace shell::controls
