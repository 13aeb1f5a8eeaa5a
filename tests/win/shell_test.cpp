// Parts of the shell that are easiest to see from inside the process: the
// default error report, the bounded wait for the notification area, the
// start-up connect, the re-layout for a new dpi and the tray's balloon.
#include "shell/win32/MainForm.h"
#include "shell/win32/application.h"
#include "shell/win32/pictures.h"
#include "shell/win32/tray_icon.h"
#include "tests/win/expected_texts.h"
#include "tests/win/fake_tray.h"
#include "tests/win/tavrino_app.h"
#include <commctrl.h>
#include <gtest/gtest.h>
#include <future>
#include <memory>
#include <thread>

namespace {

struct SeenBox {
    std::string caption;
    std::string text;
    HICON icon = nullptr;
    int buttons = 0;
};

// Waits on another thread for this process's message box, reads it and
// presses OK.
std::future<SeenBox> answerNextBox()
{
    return std::async(std::launch::async, [] {
        SeenBox seen;
        HWND box = wintest::findProcessWindow(GetCurrentProcessId(), L"#32770", 10000);
        if (box == nullptr) return seen;
        seen.caption = wintest::windowText(box);
        seen.text = wintest::windowText(GetDlgItem(box, 0xFFFF));
        for (const auto& child : wintest::children(box)) {
            if (child.className == L"Static" && (child.style & SS_TYPEMASK) == SS_ICON)
                seen.icon = reinterpret_cast<HICON>(SendMessageW(child.handle, STM_GETICON, 0, 0));
            if (child.className == L"Button") ++seen.buttons;
        }
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        return seen;
    });
}

struct ReportCase {
    std::string message;
    std::string shown;
};

void PrintTo(const ReportCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.message); }

class ExceptionReport : public ::testing::TestWithParam<ReportCase> {};

TEST_P(ExceptionReport, ShowsTheTextWithAFullStopAnErrorIconAndOk)
{
    shell::application::setTitle("Tavrino");
    auto seen = answerNextBox();
    shell::application::guarded([] { throw std::runtime_error(GetParam().message); });
    const SeenBox box = seen.get();

    EXPECT_EQ(box.caption, "Tavrino");
    EXPECT_EQ(box.text, GetParam().shown);
    EXPECT_EQ(box.icon, LoadIconW(nullptr, IDI_HAND));
    EXPECT_EQ(box.buttons, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ExceptionReport,
    ::testing::Values(ReportCase{"Disk full", "Disk full."}, ReportCase{"Already ends.", "Already ends."},
                      // "Нет места" in Windows-1251
                      ReportCase{"\xCD\xE5\xF2 \xEC\xE5\xF1\xF2\xE0", "\xCD\xE5\xF2 \xEC\xE5\xF1\xF2\xE0."}));

// A settings window of this process. Its end posts a quit, as it should;
// here that quit is taken back, or the next box would close at once.
class FormInThisProcess {
public:
    explicit FormInThisProcess(const shell::StartupOptions& options = {})
        : form_(std::make_unique<shell::TfrmTavrino>(options))
    {
    }
    ~FormInThisProcess()
    {
        form_.reset();
        MSG quit;
        PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    }
    FormInThisProcess(const FormInThisProcess&) = delete;
    FormInThisProcess& operator=(const FormInThisProcess&) = delete;
    HWND handle() const { return form_->handle(); }

private:
    std::unique_ptr<shell::TfrmTavrino> form_;
};

TEST(TrayRetry, KeepsTryingForItsBoundThenRunsOnWithTheSettingsAndThePortButNoIcon)
{
    wintest::FakeTray tray;
    tray.refuseAdds(true);
    shell::StartupOptions options;
    options.trayRetryBound = std::chrono::milliseconds(1500);
    // No settings file beside this program: the connect that follows the
    // load says that the empty port does not open.
    auto seen = answerNextBox();
    FormInThisProcess form(options);
    EXPECT_EQ(seen.get().text, wintest::texts::cannotConnect(""));

    // Each attempt is an add and, that refused, a modify: only the adds count.
    std::size_t adds = 0;
    for (const auto& call : tray.callsOf(GetCurrentProcessId())) adds += call.command == NIM_ADD ? 1 : 0;
    EXPECT_GE(adds, 2u) << "it tried more than once";
}

// Runs on another thread once this process's settings window exists.
std::thread onceTheFormExists(std::function<void(HWND form)> action)
{
    return std::thread([action = std::move(action)] {
        HWND form = wintest::findProcessWindow(GetCurrentProcessId(), L"TfrmTavrino", 10000);
        if (form != nullptr) action(form);
    });
}

struct InterruptCase {
    const char* name;
    void (*interrupt)(HWND form, DWORD mainThread);
    WPARAM quitCode;
};

void PrintTo(const InterruptCase& c, std::ostream* os) { *os << c.name; }

class TrayWait : public ::testing::TestWithParam<InterruptCase> {};

TEST_P(TrayWait, EndsStartUpCleanlyAndKeepsTheQuitForTheMessageLoop)
{
    wintest::FakeTray tray;
    tray.refuseAdds(true);
    shell::StartupOptions options;
    options.trayRetryBound = std::chrono::milliseconds(20000);
    const DWORD mainThread = GetCurrentThreadId();
    std::thread interrupter = onceTheFormExists([&](HWND form) { GetParam().interrupt(form, mainThread); });

    const ULONGLONG start = GetTickCount64();
    // Thrown by the wait for the taskbar, which comes before the settings
    // are loaded and the port opened.
    EXPECT_THROW(shell::TfrmTavrino form(options), shell::StartupEnded);
    interrupter.join();

    EXPECT_LT(GetTickCount64() - start, 5000u) << "not after the whole retry bound";
    MSG quit{};
    EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the quit is kept";
    EXPECT_EQ(quit.wParam, GetParam().quitCode);
}

INSTANTIATE_TEST_SUITE_P(
    Interruptions, TrayWait,
    ::testing::Values(
        InterruptCase{"AQuit", [](HWND, DWORD mainThread) { PostThreadMessageW(mainThread, WM_QUIT, 7, 0); }, 7},
        InterruptCase{"ASessionEnd",
                      [](HWND form, DWORD) {
                          SendMessageW(form, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
                          SendMessageW(form, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
                      },
                      0}),
    [](const auto& info) { return std::string(info.param.name); });

// Windows may ignore BM_CLICK on a button of a window that is hidden and was
// never active; Wine does not. This makes every button of this thread
// behave so.
class ClicksIgnoredWhileHidden {
public:
    ClicksIgnoredWhileHidden() : hook_(SetWindowsHookExW(WH_CBT, onCreate, nullptr, GetCurrentThreadId())) {}
    ~ClicksIgnoredWhileHidden() { UnhookWindowsHookEx(hook_); }
    ClicksIgnoredWhileHidden(const ClicksIgnoredWhileHidden&) = delete;
    ClicksIgnoredWhileHidden& operator=(const ClicksIgnoredWhileHidden&) = delete;

private:
    static LRESULT CALLBACK onCreate(int code, WPARAM wParam, LPARAM lParam)
    {
        if (code == HCBT_CREATEWND) {
            wchar_t className[16] = {};
            GetClassNameW(reinterpret_cast<HWND>(wParam), className, 16);
            if (lstrcmpiW(className, L"Button") == 0)
                SetWindowSubclass(reinterpret_cast<HWND>(wParam), ignoreWhileHidden, 1, 0);
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static LRESULT CALLBACK ignoreWhileHidden(HWND button, UINT message, WPARAM wParam, LPARAM lParam,
                                             UINT_PTR, DWORD_PTR)
    {
        if (message == BM_CLICK && !IsWindowVisible(GetAncestor(button, GA_ROOT))) return 0;
        if (message == WM_NCDESTROY) RemoveWindowSubclass(button, ignoreWhileHidden, 1);
        return DefSubclassProc(button, message, wParam, lParam);
    }

    HHOOK hook_;
};

TEST(StartUp, TheConnectRunsEvenWhereAHiddenWindowsButtonsIgnoreClicks)
{
    wintest::FakeTray tray;
    ClicksIgnoredWhileHidden asOnWindows;
    // No settings file beside this program: the port is empty, and the
    // connect says so.
    auto seen = answerNextBox();
    FormInThisProcess form;
    const SeenBox box = seen.get();
    EXPECT_EQ(box.caption, wintest::texts::ErrorCaption);
    EXPECT_EQ(box.text, wintest::texts::cannotConnect(""));
}

// Records, at each moment a control is handed a new font or picture list,
// whether the one it still holds is alive.
class ReplacementWatch {
public:
    ReplacementWatch() : hook_(SetWindowsHookExW(WH_CALLWNDPROC, onMessage, nullptr, GetCurrentThreadId()))
    {
        active = this;
    }
    ~ReplacementWatch()
    {
        UnhookWindowsHookEx(hook_);
        active = nullptr;
    }
    ReplacementWatch(const ReplacementWatch&) = delete;
    ReplacementWatch& operator=(const ReplacementWatch&) = delete;

    int replacements = 0;
    int releasedWhileInUse = 0;

private:
    static LRESULT CALLBACK onMessage(int code, WPARAM wParam, LPARAM lParam)
    {
        const auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (code == HC_ACTION && active != nullptr) {
            if (message->message == WM_SETFONT) {
                const auto current = reinterpret_cast<HGDIOBJ>(SendMessageW(message->hwnd, WM_GETFONT, 0, 0));
                active->count(current == nullptr || GetObjectType(current) == OBJ_FONT);
            } else if (message->message == BCM_SETIMAGELIST) {
                BUTTON_IMAGELIST current{};
                SendMessageW(message->hwnd, BCM_GETIMAGELIST, 0, reinterpret_cast<LPARAM>(&current));
                active->count(current.himl == nullptr || ImageList_GetImageCount(current.himl) > 0);
            }
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    void count(bool alive)
    {
        ++replacements;
        if (!alive) ++releasedWhileInUse;
    }

    static inline ReplacementWatch* active = nullptr;
    HHOOK hook_;
};

TEST(Dpi, ANewDpiReplacesFontsAndPicturesBeforeReleasingTheOld)
{
    wintest::FakeTray tray;
    auto seen = answerNextBox(); // the start-up connect's, without a port
    FormInThisProcess form;
    seen.get();
    RECT suggested{100, 100, 600, 500};

    ReplacementWatch watch;
    SendMessageW(form.handle(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));

    EXPECT_GE(watch.replacements, 18 + 3) << "every control's font and the three buttons' pictures";
    EXPECT_EQ(watch.releasedWhileInUse, 0);
}

TEST(TrayBalloon, CarriesTheTitleTheTextAndAWarningIcon)
{
    wintest::FakeTray tray;
    shell::TrayIcon icon("Tavrino", shell::pictures::trayPictures);
    ASSERT_TRUE(icon.add());
    // "окно «Касса»", in Windows-1251
    icon.showBalloon("Tavrino", "\xEE\xEA\xED\xEE \xAB\xCA\xE0\xF1\xF1\xE0\xBB");

    ASSERT_TRUE(tray.waitFor(GetCurrentProcessId(), NIM_MODIFY, 1, 2000));
    const wintest::TrayCall call = tray.callsOf(GetCurrentProcessId()).back();
    EXPECT_TRUE(call.flags & NIF_INFO);
    EXPECT_EQ(call.infoTitle, L"Tavrino");
    EXPECT_EQ(call.info, L"\u043E\u043A\u043D\u043E \u00AB\u041A\u0430\u0441\u0441\u0430\u00BB");
    EXPECT_EQ(call.infoFlags & NIIF_ICON_MASK, static_cast<DWORD>(NIIF_WARNING));
}

} // namespace
