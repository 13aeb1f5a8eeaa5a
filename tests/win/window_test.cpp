// The settings window of the real Tavrino.exe, looked at and driven from
// outside as a user would.
#include "platform/win32/text.h"
#include "tests/win/expected_texts.h"
#include "tests/win/target_process.h"
#include "tests/win/tavrino_app.h"
#include "tests/win/test_files.h"
#include <commctrl.h>
#include <gtest/gtest.h>

namespace {

using wintest::TavrinoApp;
namespace texts = wintest::texts;

// Started without a settings file; the port warning is answered.
class Window : public ::testing::Test {
protected:
    TavrinoApp app;
    HWND form = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(app.startPastPortWarning());
        form = app.mainWindow();
        ASSERT_NE(form, nullptr);
    }

    HWND control(const char* name) const { return app.control(name); }
    HWND focus() const { return wintest::focusOf(form); }

    // Shown, in front, and with the keyboard focus in it, as the user sees
    // it before typing.
    [[nodiscard]] bool showAndFocus() const
    {
        ShowWindow(form, SW_SHOW);
        SetForegroundWindow(form);
        return wintest::waitFor([this] {
            return GetForegroundWindow() == form && (focus() == form || IsChild(form, focus()));
        });
    }

    // Keys go in at once; the program handles them in its own time, so each
    // test waits for what the keys do.
    static void press(BYTE key, bool shift = false)
    {
        if (shift) keybd_event(VK_SHIFT, 0, 0, 0);
        keybd_event(key, 0, 0, 0);
        keybd_event(key, 0, KEYEVENTF_KEYUP, 0);
        if (shift) keybd_event(VK_SHIFT, 0, KEYEVENTF_KEYUP, 0);
    }

    // Tab or Shift+Tab, once the focus has moved on; null if it never does.
    HWND tab(bool backwards = false) const
    {
        const HWND before = focus();
        press(VK_TAB, backwards);
        return wintest::waitFor([&] { return focus() != before; }) ? focus() : nullptr;
    }

    // Tabs until the control has the focus; false when it never gets it.
    [[nodiscard]] bool tabTo(const char* name) const
    {
        for (int guard = 0; focus() != control(name); ++guard)
            if (guard == 20 || tab() == nullptr) return false;
        return true;
    }

    // Away and back: once both moves are seen, every key pressed before
    // them has been handled, even one that changed nothing.
    [[nodiscard]] bool keysHandled() const
    {
        const HWND here = focus();
        return tab() != nullptr && tab(true) == here;
    }

    int delayPosition() const
    {
        return static_cast<int>(SendMessageW(control("udDelay"), UDM_GETPOS32, 0, 0));
    }

    void focusDelayBox() const
    {
        RECT box{};
        GetWindowRect(control("edtDelay"), &box);
        SetCursorPos((box.left + box.right) / 2, (box.top + box.bottom) / 2);
        mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
        mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
        wintest::waitFor([this] { return focus() == control("edtDelay"); });
    }
};

struct Expected {
    const char* name;
    const wchar_t* className;
    std::string text;
    RECT rect; // left, top, right, bottom at 96 dpi; right 0 = sized to the caption
};

const std::vector<Expected>& expectedControls()
{
    static const std::vector<Expected> table{
        {"GroupBox1", L"Button", texts::Application, {0, 0, 318, 89}},
        {"cbActivateWindow", L"Button", texts::ActivateWindow, {8, 17, 265, 34}},
        {"edtAppName", L"Edit", "", {8, 37, 308, 58}},
        {"cbMaximizedWindow", L"Button", texts::MaximizeWindow, {32, 64, 257, 81}},
        {"GroupBox2", L"Button", texts::ScannerParameters, {0, 89, 318, 203}},
        {"Label1", L"Static", "Com-Port", {8, 20, 0, 0}},
        {"cbComPort", L"ComboBox", "", {61, 16, 206, 37}},
        {"Label2", L"Static", "BaudRate", {8, 48, 0, 0}},
        {"cbBaudRate", L"ComboBox", "", {61, 45, 206, 66}},
        {"btnConnect", L"Button", texts::Connect, {233, 16, 308, 66}},
        {"Label3", L"Static", texts::Delay, {8, 72, 0, 0}},
        {"edtDelay", L"Edit", "30", {61, 69, 116, 90}}, // no settings file: 30
        {"udDelay", L"msctls_updown32", "", {116, 69, 132, 90}},
        {"BitBtn1", L"Button", texts::Test, {233, 72, 308, 97}},
        {"lblScanString", L"Static", "", {2, 99, 316, 112}},
        {"Panel1", L"Static", "", {0, 203, 318, 244}},
        {"btnSaveParams", L"Button", texts::Save, {8, 6, 140, 31}},
        {"btnHide", L"Button", texts::Hide, {176, 6, 308, 31}},
    };
    return table;
}

// The screen's text size for the programs started from now on.
class ScreenDpi {
public:
    explicit ScreenDpi(DWORD dpi)
    {
        RegSetKeyValueW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", L"LogPixels", REG_DWORD, &dpi,
                        sizeof(dpi));
    }
    ~ScreenDpi()
    {
        DWORD standard = 96;
        RegSetKeyValueW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", L"LogPixels", REG_DWORD,
                        &standard, sizeof(standard));
    }
    ScreenDpi(const ScreenDpi&) = delete;
    ScreenDpi& operator=(const ScreenDpi&) = delete;
};

class Layout : public ::testing::TestWithParam<int> {};

TEST_P(Layout, EveryControlHasItsClassCaptionAndPlaceScaledToTheScreen)
{
    const int dpi = GetParam();
    const auto scale = [dpi](LONG v) { return static_cast<LONG>(MulDiv(v, dpi, 96)); };
    ScreenDpi screen(static_cast<DWORD>(dpi));
    TavrinoApp app;
    ASSERT_TRUE(app.startPastPortWarning());
    HWND form = app.mainWindow();
    ASSERT_NE(form, nullptr);

    RECT client{};
    GetClientRect(form, &client);
    EXPECT_EQ(client.right, scale(318));
    EXPECT_EQ(client.bottom, scale(244));
    for (const Expected& e : expectedControls()) {
        SCOPED_TRACE(e.name);
        HWND handle = app.control(e.name);
        wchar_t className[64] = {};
        GetClassNameW(handle, className, 64);
        EXPECT_STREQ(className, e.className);
        EXPECT_EQ(wintest::windowText(handle), e.text);
        const RECT actual = wintest::rectInParent(handle);
        EXPECT_EQ(actual.left, scale(e.rect.left));
        EXPECT_EQ(actual.top, scale(e.rect.top));
        if (e.rect.right != 0) {
            EXPECT_EQ(actual.right - actual.left, scale(e.rect.right - e.rect.left));
            // A closed list is never lower than its font needs.
            const LONG slack = e.className == std::wstring(L"ComboBox") ? 2 : 0;
            EXPECT_NEAR(actual.bottom - actual.top, scale(e.rect.bottom - e.rect.top), slack);
        } else {
            EXPECT_GT(actual.right - actual.left, scale(10));
        }
    }
    EXPECT_TRUE(GetWindowLongPtrW(app.control("lblScanString"), GWL_STYLE) & SS_NOPREFIX)
        << "relayed text is shown literally";
}

INSTANTIATE_TEST_SUITE_P(Screens, Layout, ::testing::Values(96, 144),
                         [](const auto& info) { return std::to_string(info.param) + "dpi"; });

// Its folder named plainly, and with letters outside Windows-1251 ("José Әлия").
class WindowLoad : public ::testing::TestWithParam<const wchar_t*> {};

TEST_P(WindowLoad, AnUnreadableSettingsFileIsReportedAndTheDesignValuesStay)
{
    TavrinoApp app("ComPort=COM3\r\nBaudRate=9600\r\n", GetParam());
    // Held open for writing by someone else: the file cannot be read.
    platform::win32::UniqueHandle lock(
        CreateFileW(app.settingsPath().c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(lock.valid());
    app.start();

    const auto box = app.waitForBox();
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->caption, "Tavrino");
    const std::wstring path = app.settingsPath();
    EXPECT_EQ(box->wideText.rfind(L"Cannot open file \"" + path + L"\". ", 0), 0u) << box->text;
    EXPECT_GT(box->wideText.size(), path.size() + 22) << "the system's reason follows";
    EXPECT_TRUE(box->hasIcon);
    app.pressOk(*box);

    EXPECT_TRUE(app.noBoxFor(1500)) << "no automatic connect after a failed load";
    EXPECT_FALSE(app.waitForExit(0).has_value());
    EXPECT_EQ(wintest::windowText(app.control("edtAppName")), "edtAppName");
    EXPECT_EQ(wintest::windowText(app.control("edtDelay")), "10");
    EXPECT_EQ(SendMessageW(app.control("cbComPort"), CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_EQ(SendMessageW(app.control("cbBaudRate"), CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_EQ(SendMessageW(app.control("cbActivateWindow"), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessageW(app.control("cbMaximizedWindow"), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(wintest::windowText(app.control("lblScanString")), "");
    EXPECT_EQ(wintest::windowText(app.control("btnConnect")), texts::Connect);
}

INSTANTIATE_TEST_SUITE_P(Folders, WindowLoad,
                         ::testing::Values(L"", L"Jos\x00E9 \x04D8\x043B\x0438\x044F"));

TEST_F(Window, HasAFixedFrameAndStartsHidden)
{
    EXPECT_EQ(wintest::windowText(form), "Tavrino");
    const LONG_PTR style = GetWindowLongPtrW(form, GWL_STYLE);
    EXPECT_FALSE(style & WS_THICKFRAME);
    EXPECT_FALSE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(IsWindowVisible(form));
}

TEST_F(Window, ListsHoldTheirItemsAndTakeNoTypedText)
{
    struct List {
        const char* name;
        std::vector<std::string> items;
    };
    std::vector<std::string> ports;
    for (int n = 1; n <= 32; ++n) ports.push_back("COM" + std::to_string(n));
    const List lists[] = {
        {"cbComPort", ports},
        {"cbBaudRate", {"2400", "4800", "9600", "14400", "19200", "38400", "56000", "57600", "115200", "256000"}},
    };
    for (const List& list : lists) {
        SCOPED_TRACE(list.name);
        HWND combo = control(list.name);
        EXPECT_EQ(GetWindowLongPtrW(combo, GWL_STYLE) & 3, CBS_DROPDOWNLIST);
        EXPECT_EQ(FindWindowExW(combo, nullptr, L"Edit", nullptr), nullptr);
        EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), CB_ERR);
        std::vector<std::string> items;
        const auto count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            wchar_t item[32] = {};
            SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item));
            items.push_back(platform::win32::fromWide(item));
        }
        EXPECT_EQ(items, list.items);
    }
}

TEST_F(Window, TabAndShiftTabFollowTheTabOrder)
{
    const std::vector<std::string> order{"cbActivateWindow", "edtAppName", "cbMaximizedWindow",
                                         "btnHide", "btnSaveParams", "cbComPort", "cbBaudRate",
                                         "btnConnect", "edtDelay", "BitBtn1"};
    ASSERT_TRUE(showAndFocus());
    // Start from a known control: the first one.
    ASSERT_TRUE(tabTo("cbActivateWindow")) << "Tab never reaches the first control";
    for (std::size_t i = 1; i <= order.size(); ++i)
        EXPECT_EQ(tab(), control(order[i % order.size()].c_str())) << "after Tab " << i;
    for (std::size_t i = 1; i <= order.size(); ++i)
        EXPECT_EQ(tab(true), control(order[(order.size() - i) % order.size()].c_str()))
            << "after Shift+Tab " << i;
}

TEST_F(Window, EnterAndSpacePressTheFocusedButton)
{
    ASSERT_TRUE(showAndFocus());
    ASSERT_TRUE(tabTo("btnSaveParams")) << "Tab never reaches the save button";
    press(VK_SPACE);
    EXPECT_TRUE(wintest::waitFor([this] {
        return GetFileAttributesW(app.settingsPath().c_str()) != INVALID_FILE_ATTRIBUTES;
    })) << "Space saved";

    ASSERT_EQ(tab(true), control("btnHide")); // back to "Спрятать окно"
    press(VK_RETURN);
    EXPECT_TRUE(wintest::waitFor([this] { return !IsWindowVisible(form); })) << "Enter hid the window";
}

TEST_F(Window, DelayArrowsStepStopAtTheEndsAndTypedNumbersCountInRange)
{
    ASSERT_TRUE(showAndFocus());
    focusDelayBox();
    ASSERT_EQ(focus(), control("edtDelay"));
    struct Step {
        int start;
        BYTE key;
        int presses;
        int expected;
    };
    for (const Step& step : {Step{10, VK_UP, 1, 11}, Step{199, VK_UP, 2, 200}, Step{11, VK_DOWN, 2, 10},
                             Step{100, VK_DOWN, 1, 99}}) {
        SendMessageW(control("udDelay"), UDM_SETPOS32, 0, step.start);
        for (int i = 0; i < step.presses; ++i) press(step.key);
        ASSERT_TRUE(keysHandled());
        EXPECT_EQ(delayPosition(), step.expected) << "from " << step.start;
        EXPECT_EQ(wintest::windowText(control("edtDelay")), std::to_string(step.expected));
    }

    wintest::setWindowText(control("edtDelay"), "150");
    EXPECT_EQ(delayPosition(), 150);
    wintest::setWindowText(control("edtDelay"), "500");
    EXPECT_EQ(delayPosition(), 150);
    wintest::setWindowText(control("edtDelay"), "5");
    EXPECT_EQ(delayPosition(), 150);
    // Leaving the box shows the position again.
    ASSERT_NE(tab(), nullptr);
    EXPECT_TRUE(wintest::waitFor([this] { return wintest::windowText(control("edtDelay")) == "150"; }))
        << wintest::windowText(control("edtDelay"));
}

TEST_F(Window, SaveWritesTheControlsToTheFile)
{
    wintest::setWindowText(control("edtAppName"), "Notepad = main");
    SendMessageW(control("cbActivateWindow"), BM_CLICK, 0, 0);
    SendMessageW(control("cbComPort"), CB_SETCURSEL, 2, 0);
    SendMessageW(control("cbBaudRate"), CB_SETCURSEL, 2, 0);
    SendMessageW(control("udDelay"), UDM_SETPOS32, 0, 45);

    SendMessageW(control("btnSaveParams"), BM_CLICK, 0, 0);

    HANDLE file = CreateFileW(app.settingsPath().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    char buffer[512];
    DWORD read = 0;
    ReadFile(file, buffer, sizeof(buffer), &read, nullptr);
    CloseHandle(file);
    // Title, activation, port, rate, delay; the maximize line is left out.
    const std::string expected = std::string("\xC7\xE0\xE3\xEE\xEB\xEE\xE2\xEE\xEA \xE0\xEA\xF2\xE8\xE2\xE8"
                                             "\xE7\xE8\xF0\xF3\xE5\xEC\xEE\xE3\xEE \xEF\xF0\xE8\xEB\xEE\xE6"
                                             "\xE5\xED\xE8\xFF=Notepad = main\r\n") +
                                 texts::ActivateWindow + "=\xC4\xC0\r\nComPort=COM3\r\nBaudRate=9600\r\n"
                                 "\xC7\xE0\xE4\xE5\xF0\xE6\xEA\xE0=45\r\n";
    EXPECT_EQ(std::string(buffer, read), expected);
}

// Saved by Notepad, which writes UTF-8 with a byte-order mark.
TEST(WindowUtf8File, ShowsAllSixSettingsAndSaveWritesWindows1251)
{
    const std::string utf8File =
        "\xEF\xBB\xBF"
        // "Заголовок активизируемого приложения=Касса №1"
        "\xD0\x97\xD0\xB0\xD0\xB3\xD0\xBE\xD0\xBB\xD0\xBE\xD0\xB2\xD0\xBE\xD0\xBA \xD0\xB0\xD0\xBA\xD1\x82\xD0\xB8\xD0\xB2"
        "\xD0\xB8\xD0\xB7\xD0\xB8\xD1\x80\xD1\x83\xD0\xB5\xD0\xBC\xD0\xBE\xD0\xB3\xD0\xBE \xD0\xBF\xD1\x80\xD0\xB8\xD0\xBB"
        "\xD0\xBE\xD0\xB6\xD0\xB5\xD0\xBD\xD0\xB8\xD1\x8F=\xD0\x9A\xD0\xB0\xD1\x81\xD1\x81\xD0\xB0 \xE2\x84\x96" "1\r\n"
        // "Активизировать приложение=ДА"
        "\xD0\x90\xD0\xBA\xD1\x82\xD0\xB8\xD0\xB2\xD0\xB8\xD0\xB7\xD0\xB8\xD1\x80\xD0\xBE\xD0\xB2\xD0\xB0\xD1\x82\xD1\x8C "
        "\xD0\xBF\xD1\x80\xD0\xB8\xD0\xBB\xD0\xBE\xD0\xB6\xD0\xB5\xD0\xBD\xD0\xB8\xD0\xB5=\xD0\x94\xD0\x90\r\n"
        // "Максимизировать приложение=ДА"
        "\xD0\x9C\xD0\xB0\xD0\xBA\xD1\x81\xD0\xB8\xD0\xBC\xD0\xB8\xD0\xB7\xD0\xB8\xD1\x80\xD0\xBE\xD0\xB2\xD0\xB0\xD1\x82\xD1\x8C "
        "\xD0\xBF\xD1\x80\xD0\xB8\xD0\xBB\xD0\xBE\xD0\xB6\xD0\xB5\xD0\xBD\xD0\xB8\xD0\xB5=\xD0\x94\xD0\x90\r\n"
        "ComPort=COM31\r\nBaudRate=19200\r\n"
        "\xD0\x97\xD0\xB0\xD0\xB4\xD0\xB5\xD1\x80\xD0\xB6\xD0\xBA\xD0\xB0=55\r\n"; // "Задержка=55"
    TavrinoApp app(utf8File);
    ASSERT_TRUE(app.startPastPortWarning()) << "COM31 is linked to nothing";

    EXPECT_EQ(wintest::windowText(app.control("edtAppName")), "\xCA\xE0\xF1\xF1\xE0 \xB9" "1"); // "Касса №1"
    EXPECT_EQ(SendMessageW(app.control("cbActivateWindow"), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageW(app.control("cbMaximizedWindow"), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(wintest::windowText(app.control("cbComPort")), "COM31");
    EXPECT_EQ(wintest::windowText(app.control("cbBaudRate")), "19200");
    EXPECT_EQ(wintest::windowText(app.control("edtDelay")), "55");

    SendMessageW(app.control("btnSaveParams"), BM_CLICK, 0, 0);
    EXPECT_EQ(wintest::fileBytes(app.settingsPath()),
              texts::TitleEntry + "=\xCA\xE0\xF1\xF1\xE0 \xB9" "1\r\n" + texts::ActivateEntry + "=" + texts::Yes +
                  "\r\n" + texts::MaximizeEntry + "=" + texts::Yes + "\r\nComPort=COM31\r\nBaudRate=19200\r\n" +
                  texts::DelayEntry + "=55\r\n");
}

TEST_F(Window, HideHidesAndConnectReportsAPortThatDoesNotOpen)
{
    ASSERT_TRUE(showAndFocus());
    ASSERT_TRUE(IsWindowVisible(form));
    SendMessageW(control("btnHide"), BM_CLICK, 0, 0);
    EXPECT_FALSE(IsWindowVisible(form));

    SendMessageW(control("cbComPort"), CB_SETCURSEL, 31, 0); // COM32: not linked in the prefix
    PostMessageW(control("btnConnect"), BM_CLICK, 0, 0);     // the handler waits on its box
    const auto box = app.waitForBox();
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->caption, texts::ErrorCaption);
    EXPECT_EQ(box->text, texts::cannotConnect("COM32"));
    app.pressOk(*box);
    EXPECT_EQ(wintest::windowText(control("btnConnect")), texts::Connect);
}

TEST_F(Window, TestButtonActivatesTheTargetAfterItsCountdown)
{
    constexpr long long CountdownMicroseconds = 400'000;
    constexpr long long ClockSlackMicroseconds = 10'000; // the timer's clock and the log's may differ
    wintest::TargetWindow target(L"Tavrino Test Target");
    wintest::TargetWindow other(L"Some Other Window");
    SetForegroundWindow(other.window());
    ASSERT_TRUE(wintest::waitFor([&] { return GetForegroundWindow() == other.window(); }));
    wintest::setWindowText(control("edtAppName"), "  tavrino test target ");
    SendMessageW(control("cbActivateWindow"), BM_CLICK, 0, 0);
    SendMessageW(control("cbMaximizedWindow"), BM_CLICK, 0, 0);

    const std::size_t activationsBefore = target.codes("activate").size();
    const long long clicked = wintest::microsecondsNow();
    SendMessageW(control("BitBtn1"), BM_CLICK, 0, 0);

    // The target logs the maximize before it is done, so the zoom is waited for.
    ASSERT_TRUE(target.waitForCount("maximize", 1));
    EXPECT_TRUE(wintest::waitFor([&] { return IsZoomed(target.window()) != FALSE; }));
    EXPECT_TRUE(wintest::waitFor([&] { return GetForegroundWindow() == target.window(); }));
    std::vector<long long> activations;
    for (const auto& event : target.events())
        if (event.name == "activate") activations.push_back(event.microseconds);
    ASSERT_EQ(activations.size(), activationsBefore + 1);
    EXPECT_GE(activations.back() - clicked, CountdownMicroseconds - ClockSlackMicroseconds)
        << "the test waits for its countdown";
}

TEST_F(Window, AFailingSaveShowsTheErrorBoxAndTheProgramGoesOn)
{
    // A directory where the file should be: it cannot be created.
    ASSERT_TRUE(CreateDirectoryW(app.settingsPath().c_str(), nullptr));
    PostMessageW(control("btnSaveParams"), BM_CLICK, 0, 0);

    const auto box = app.waitForBox();
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->caption, "Tavrino");
    const std::string path = platform::win32::fromWide(app.settingsPath());
    EXPECT_EQ(box->text.rfind("Cannot create file \"" + path + "\". ", 0), 0u) << box->text;
    EXPECT_EQ(box->text.back(), '.');
    EXPECT_TRUE(box->hasIcon);
    app.pressOk(*box);

    EXPECT_FALSE(app.waitForExit(300).has_value());
    DWORD_PTR answer = 0;
    EXPECT_NE(SendMessageTimeoutW(form, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer), 0)
        << "the window still answers";
}

} // namespace
