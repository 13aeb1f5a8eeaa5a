// Tavrino's windows on KDE Plasma, through scripts run inside KWin: against
// fake_kwin, which runs those scripts on windows of its own, on a session
// bus of the test's own (dbus-run-session), as kwin_wayland does not run on
// the build machine.
#include "platform/linux/composed_desktop.h"
#include "platform/linux/kde/kwin_windows.h"
#include "relay/window_activation.h"
#include "tests/linux/child_process.h"
#include <QCoreApplication>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The windows of a desktop at a till: the till program, a browser in front.
const char* const TillDesktop = R"({"active": "browser", "windows": [
  {"id": "till", "caption": "Касса №1", "pid": 1},
  {"id": "browser", "caption": "Касса №10 — справка", "pid": 1}]})";

bool waitFor(const fs::path& file)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!fs::exists(file)) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

class NoKeys final : public platform::KeyInput {
public:
    bool pressKey(std::uint8_t) override { return true; }
};

class KwinScripting : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = fs::temp_directory_path() / ("tavrino-kwin-" + std::to_string(::getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override
    {
        fake_ = {};
        fs::remove_all(folder_);
    }

    void startKwin(const std::string& windows, std::vector<std::string> options = {})
    {
        fs::remove(log());
        fs::remove(log().string() + ".ready");
        std::ofstream(folder_ / "windows.json") << windows;
        std::vector<std::string> argv{FAKE_KWIN_PATH, "--windows", (folder_ / "windows.json").string(), "--log",
                                      log().string()};
        argv.insert(argv.end(), options.begin(), options.end());
        fake_ = tests::ChildProcess(argv, {.stdoutPath = {}, .stderrPath = (folder_ / "fake.err").string()});
        ASSERT_TRUE(waitFor(fs::path(log().string() + ".ready"))) << "fake_kwin did not start";
    }

    // Finds, activates and maximizes as a scan would.
    void activate(const std::string& cp1251Title, bool maximize)
    {
        auto windows = platform::kde::openKwinScriptWindows();
        ASSERT_NE(windows, nullptr) << "no KWin scripting";
        platform::session::ComposedDesktop desktop(std::make_unique<NoKeys>(), std::move(windows));
        relay::activateTargetWindow(cp1251Title, maximize, desktop);
    }

    fs::path log() const { return folder_ / "kwin.log"; }

    std::vector<std::string> logLines(bool withScripting = false) const
    {
        std::vector<std::string> lines;
        std::ifstream in(log());
        for (std::string line; std::getline(in, line);)
            if (withScripting || (line != "loadScript" && line != "run" && line != "unloadScript"))
                lines.push_back(line);
        return lines;
    }

    fs::path folder_;
    tests::ChildProcess fake_;
};

using Lines = std::vector<std::string>;

TEST_F(KwinScripting, FindsTheWholeCaptionWhateverTheCaseAndSpacesAround)
{
    struct Case {
        const char* title; // Windows-1251
        Lines actions;
    };
    const Case cases[] = {
        // Касса №1
        {"\xCA\xE0\xF1\xF1\xE0 \xB9" "1", {"activate till"}},
        //   касса №1
        {"  \xEA\xE0\xF1\xF1\xE0 \xB9" "1 ", {"activate till"}},
        // Касса №10 — справка
        {"\xCA\xE0\xF1\xF1\xE0 \xB9" "10 \x97 \xF1\xEF\xF0\xE0\xE2\xEA\xE0", {}}, // already in front
        // Касса
        {"\xCA\xE0\xF1\xF1\xE0", {}},
    };
    for (const Case& c : cases) {
        startKwin(TillDesktop);
        activate(c.title, false);
        EXPECT_EQ(logLines(), c.actions) << c.title;
        fake_ = {};
    }
}

// KWin numbers a second window of one caption, and keeps the number after
// the first has closed; an X11 window's number has U+200E after it.
TEST_F(KwinScripting, FindsAWindowThatKwinNumbered)
{
    struct Case {
        const char* windows;
        const char* title; // Windows-1251
        Lines actions;
    };
    const Case cases[] = {
        {R"({"active": "other", "windows": [{"id": "till", "caption": "Касса 1 <2>"},
                                          {"id": "other", "caption": "Mail"}]})",
         "\xCA\xE0\xF1\xF1\xE0 1", {"activate till"}},
        {R"({"active": "other", "windows": [{"id": "till", "caption": "Касса 1 <2>\u200E"},
                                          {"id": "other", "caption": "Mail"}]})",
         "\xCA\xE0\xF1\xF1\xE0 1", {"activate till"}},
        // What the title bar shows, typed into the settings.
        {R"({"active": "other", "windows": [{"id": "till", "caption": "Касса 1 <2>"},
                                          {"id": "other", "caption": "Mail"}]})",
         "\xCA\xE0\xF1\xF1\xE0 1 <2>", {"activate till"}},
        // Another number is another window's caption.
        {R"({"active": "other", "windows": [{"id": "till", "caption": "Касса 1 <2>"},
                                          {"id": "other", "caption": "Mail"}]})",
         "\xCA\xE0\xF1\xF1\xE0 1 <3>", {}},
        {R"({"active": "other", "windows": [{"id": "till", "caption": "Касса 12"},
                                          {"id": "other", "caption": "Mail"}]})",
         "\xCA\xE0\xF1\xF1\xE0 1", {}},
    };
    for (const Case& c : cases) {
        startKwin(c.windows);
        activate(c.title, false);
        EXPECT_EQ(logLines(), c.actions) << c.windows << " / " << c.title;
        fake_ = {};
    }
}

TEST_F(KwinScripting, RestoresAMinimizedWindowAndMaximizesOnlyWhatIsNotMaximized)
{
    struct Case {
        const char* windows;
        bool maximize;
        Lines actions;
    };
    const Case cases[] = {
        {R"({"active": "other", "windows": [{"id": "till", "caption": "POS", "minimized": true},
                                          {"id": "other", "caption": "Mail"}]})",
         false, {"minimized till false", "activate till"}},
        {R"({"active": "other", "windows": [{"id": "till", "caption": "POS"}, {"id": "other", "caption": "Mail"}]})",
         true, {"activate till", "maximize till"}},
        {R"({"active": "other", "windows": [{"id": "till", "caption": "POS", "maximized": true},
                                          {"id": "other", "caption": "Mail"}]})",
         true, {"activate till"}},
        {R"({"active": "other", "windows": [{"id": "till", "caption": "POS"}, {"id": "other", "caption": "Mail"}]})",
         false, {"activate till"}},
    };
    for (const Case& c : cases) {
        startKwin(c.windows);
        activate("POS", c.maximize);
        EXPECT_EQ(logLines(), c.actions) << c.windows;
        fake_ = {};
    }
}

TEST_F(KwinScripting, BringsTheModalDialogOfTheWindowForward)
{
    startKwin(R"({"active": "other", "windows": [
      {"id": "till", "caption": "POS"},
      {"id": "payment", "caption": "Payment", "modal": true, "transientFor": "till"},
      {"id": "other", "caption": "Mail"}]})");
    activate("POS", false);
    EXPECT_EQ(logLines(), (Lines{"activate payment"}));
}

TEST_F(KwinScripting, SpeaksKwin5sNamesToo)
{
    startKwin(R"({"active": "other", "windows": [{"id": "till", "caption": "POS", "minimized": true},
                                              {"id": "other", "caption": "Mail"}]})",
              {"--kde5"});
    activate("POS", true);
    EXPECT_EQ(logLines(), (Lines{"minimized till false", "activate till", "maximize till"}));
}

TEST_F(KwinScripting, UnloadsEveryScriptItLoaded)
{
    startKwin(TillDesktop);
    activate("\xCA\xE0\xF1\xF1\xE0 \xB9" "1", true); // Касса №1
    const Lines lines = logLines(true);
    long loads = 0, unloads = 0;
    for (const std::string& line : lines) {
        if (line == "loadScript") ++loads;
        if (line == "unloadScript") ++unloads;
        EXPECT_EQ(line.rfind("script error", 0), std::string::npos) << line;
    }
    EXPECT_GT(loads, 1);
    EXPECT_EQ(loads, unloads);
}

TEST_F(KwinScripting, OffersNothingWhereKwinDoesNotAnswer)
{
    const std::vector<std::string> kwins[] = {{"--silent"}, {"--mute"}};
    for (const auto& options : kwins) {
        startKwin(TillDesktop, options);
        EXPECT_EQ(platform::kde::openKwinScriptWindows(), nullptr) << options[0];
        EXPECT_EQ(logLines(), Lines{}) << options[0];
        fake_ = {};
    }
    EXPECT_EQ(platform::kde::openKwinScriptWindows(), nullptr) << "no KWin on the bus";
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
