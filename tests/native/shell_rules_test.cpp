// The rules both shells follow: start-up order, loading and saving through
// the window's controls, and the tray animation's frames.
#include "shell/common/form_rules.h"
#include "shell/common/frame_steps.h"
#include "shell/common/startup.h"
#include "tests/native/fakes.h"
#include <gtest/gtest.h>
#include <map>
#include <stdexcept>

namespace {

using fakes::Timeline;

class Files final : public platform::FileAccess {
public:
    std::map<platform::Path, std::string> files;
    bool unreadable = false;

    platform::Path pathBesideExecutable(const platform::Path& fileName) const override { return "/opt/t/" + fileName; }
    bool fileExists(const platform::Path& path) const override { return files.count(path) != 0; }
    std::string readWholeFile(const platform::Path& path) const override
    {
        if (unreadable) throw platform::FileError("Cannot open file \"/opt/t/Tavrino.prm\". Permission denied");
        return files.at(path);
    }
    void replaceWholeFile(const platform::Path& path, const std::string& content) override { files[path] = content; }
};

class Form final : public shell::SettingsForm {
public:
    explicit Form(Timeline& timeline) : timeline_(timeline) {}
    fakes::Settings values;

    bool activateWindow() const override { return values.activateWindow(); }
    std::string targetTitle() const override { return values.targetTitle(); }
    bool maximizeWindow() const override { return values.maximizeWindow(); }
    std::string portText() const override { return values.portText(); }
    std::string baudText() const override { return values.baudText(); }
    int delay() const override { return values.delay(); }
    void showLoaded(const settings::LoadedSettings& loaded) override
    {
        timeline_.push_back("loaded port '" + loaded.port + "' delay " + std::to_string(loaded.delay));
    }

private:
    Timeline& timeline_;
};

TEST(FormCreate, LoadsTheFileThenConnects)
{
    Timeline timeline;
    Form form(timeline);
    Files files;
    files.files["/opt/t/Tavrino.prm"] = "ComPort=/dev/ttyACM0\r\n\xC7\xE0\xE4\xE5\xF0\xE6\xEA\xE0=40\r\n";
    shell::loadThenConnect(form, files, [&] { timeline.push_back("connect"); },
                           [&](const std::exception& e) { timeline.push_back(std::string("report ") + e.what()); });
    EXPECT_EQ(timeline, (Timeline{"loaded port '/dev/ttyACM0' delay 40", "connect"}));
}

TEST(FormCreate, AnUnreadableFileIsReportedAndThePortStaysClosed)
{
    Timeline timeline;
    Form form(timeline);
    Files files;
    files.files["/opt/t/Tavrino.prm"] = "ComPort=COM1";
    files.unreadable = true;
    shell::loadThenConnect(form, files, [&] { timeline.push_back("connect"); },
                           [&](const std::exception& e) { timeline.push_back(std::string("report ") + e.what()); });
    EXPECT_EQ(timeline, (Timeline{"report Cannot open file \"/opt/t/Tavrino.prm\". Permission denied"}));
}

TEST(SaveForm, WritesWhatTheControlsHoldNow)
{
    Timeline timeline;
    Form form(timeline);
    form.values.title = "Frontol";
    form.values.activate = true;
    form.values.port = "/dev/serial/by-id/usb-Scan-if00";
    form.values.baud = "115200";
    form.values.delayMs = 25;
    Files files;
    shell::saveForm(form, files);
    EXPECT_EQ(files.files["/opt/t/Tavrino.prm"],
              "\xC7\xE0\xE3\xEE\xEB\xEE\xE2\xEE\xEA \xE0\xEA\xF2\xE8\xE2\xE8\xE7\xE8\xF0\xF3\xE5\xEC\xEE\xE3\xEE "
              "\xEF\xF0\xE8\xEB\xEE\xE6\xE5\xED\xE8\xFF=Frontol\r\n"
              "\xC0\xEA\xF2\xE8\xE2\xE8\xE7\xE8\xF0\xEE\xE2\xE0\xF2\xFC \xEF\xF0\xE8\xEB\xEE\xE6\xE5\xED\xE8\xE5=\xC4\xC0\r\n"
              "ComPort=/dev/serial/by-id/usb-Scan-if00\r\nBaudRate=115200\r\n\xC7\xE0\xE4\xE5\xF0\xE6\xEA\xE0=25\r\n");
}

TEST(SaveForm, StoresThePortUnderItsStableNameWhenItHasOne)
{
    struct Case {
        const char* chosen;
        const char* stable; // what the system names it for good; "" for none
        const char* line;
    };
    for (const Case& row : {Case{"/dev/ttyUSB0", "/dev/serial/by-id/usb-Zebra_DS2208-if00-port0",
                                 "ComPort=/dev/serial/by-id/usb-Zebra_DS2208-if00-port0\r\n"},
                            Case{"/dev/ttyUSB1", "", "ComPort=/dev/ttyUSB1\r\n"}}) {
        SCOPED_TRACE(row.chosen);
        Timeline timeline;
        Form form(timeline);
        form.values.port = row.chosen;
        Files files;
        std::vector<std::string> asked;
        shell::saveForm(form, files, [&](const std::string& port) {
            asked.push_back(port);
            return std::string(row.stable);
        });
        EXPECT_NE(files.files["/opt/t/Tavrino.prm"].find(row.line), std::string::npos)
            << files.files["/opt/t/Tavrino.prm"];
        EXPECT_EQ(asked, std::vector<std::string>{row.chosen});
    }
}

// The steps record themselves; the tray may not come, and the wait for it
// may be ended (a quit, the session's end).
struct StartupRun {
    Timeline timeline;
    bool trayComes = true;
    bool waitEnded = false;
    std::function<void()> duringControls;
    shell::Startup startup{{
        [this] { timeline.push_back("listen"); },
        [this] {
            timeline.push_back("tray");
            if (waitEnded) throw std::runtime_error("Start-up ended before the window was ready");
            return trayComes;
        },
        [this] { timeline.push_back("icon when a tray appears"); },
        [this] {
            timeline.push_back("controls");
            if (duringControls) duringControls();
        },
        [this] { timeline.push_back("FormCreate"); },
        [this] { timeline.push_back("show"); },
    }};
};

TEST(Startup, ListensFirstAndShowsOnlyWhenAsked)
{
    StartupRun run;
    run.startup.run();
    EXPECT_EQ(run.timeline, (Timeline{"listen", "tray", "controls", "FormCreate"}));
    run.startup.showRequested();
    EXPECT_EQ(run.timeline.back(), "show");
}

TEST(Startup, AShowAskedForWhileStartingWaitsForFormCreate)
{
    StartupRun run;
    run.duringControls = [&] { run.startup.showRequested(); };
    run.startup.run();
    EXPECT_EQ(run.timeline, (Timeline{"listen", "tray", "controls", "FormCreate", "show"}));
}

TEST(Startup, NoTrayAfterTheWaitRunsOnWithSettingsAndPortAndTheIconComesWithATray)
{
    StartupRun run;
    run.trayComes = false;
    run.duringControls = [&] { run.startup.showRequested(); }; // a second start meanwhile
    run.startup.run();
    EXPECT_EQ(run.timeline,
              (Timeline{"listen", "tray", "icon when a tray appears", "controls", "FormCreate", "show"}));
    EXPECT_TRUE(run.startup.ready());
    run.startup.showRequested();
    EXPECT_EQ(run.timeline.back(), "show") << "a later start reaches the window too";
}

TEST(Startup, AnEndDuringTheTrayWaitStopsBeforeTheSettings)
{
    StartupRun run;
    run.waitEnded = true;
    EXPECT_THROW(run.startup.run(), std::runtime_error);
    EXPECT_EQ(run.timeline, (Timeline{"listen", "tray"}));
    EXPECT_FALSE(run.startup.ready());
}

TEST(FrameSteps, StepsFromTheCurrentFrameAndWraps)
{
    shell::FrameSteps steps(2);
    EXPECT_EQ(steps.step(), 1);
    EXPECT_EQ(steps.step(), 0);
    EXPECT_EQ(steps.select(1), 1);
    EXPECT_EQ(steps.step(), 0);
}

TEST(FrameSteps, SelectingTheShownOrAMissingFrameShowsNothing)
{
    shell::FrameSteps steps(2);
    EXPECT_EQ(steps.select(0), std::nullopt) << "index 0 at start: the still icon stays";
    EXPECT_EQ(steps.select(2), std::nullopt);
    EXPECT_EQ(steps.select(-1), std::nullopt);
}

struct TimerCase {
    const char* name;
    int frames;
    bool animate;
    bool iconVisible;
    bool runs;
};

class FrameTimer : public ::testing::TestWithParam<TimerCase> {};

TEST_P(FrameTimer, RunsOnlyWhenItCanShowSomething)
{
    shell::FrameSteps steps(GetParam().frames);
    steps.setAnimate(GetParam().animate);
    EXPECT_EQ(steps.timerRuns(GetParam().iconVisible), GetParam().runs);
}

INSTANTIATE_TEST_SUITE_P(Rows, FrameTimer,
                         ::testing::Values(TimerCase{"Animating", 2, true, true, true},
                                           TimerCase{"Stopped", 2, false, true, false},
                                           TimerCase{"IconNotInTheTray", 2, true, false, false},
                                           TimerCase{"NoFrames", 0, true, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
