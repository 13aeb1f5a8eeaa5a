#include "relay/link_control.h"
#include "relay/reconnect.h"
#include "tests/native/fakes.h"
#include "tests/native/link_on_fake_time.h"
#include <gtest/gtest.h>
#include <algorithm>

namespace {

using fakes::Timeline;

// The captions and the box, spelled out in Windows-1251.
const std::string Connect = "\xCF\xEE\xE4\xEA\xEB\xFE\xF7\xE8\xF2\xFC";  // "Подключить"
const std::string Disconnect = "\xCE\xF2\xEA\xEB\xFE\xF7\xE8\xF2\xFC";  // "Отключить"
// "Не могу подключиться к порту "
const std::string Box = "\xCD\xE5 \xEC\xEE\xE3\xF3 \xEF\xEE\xE4\xEA\xEB\xFE\xF7\xE8\xF2\xFC\xF1\xFF \xEA "
                        "\xEF\xEE\xF0\xF2\xF3 ";
// "Либо порт занят, либо неправильно указаны параметры подключения"
const std::string Second = "\xCB\xE8\xE1\xEE \xEF\xEE\xF0\xF2 \xE7\xE0\xED\xFF\xF2, \xEB\xE8\xE1\xEE "
                           "\xED\xE5\xEF\xF0\xE0\xE2\xE8\xEB\xFC\xED\xEE \xF3\xEA\xE0\xE7\xE0\xED\xFB "
                           "\xEF\xE0\xF0\xE0\xEC\xE5\xF2\xF0\xFB \xEF\xEE\xE4\xEA\xEB\xFE\xF7\xE5\xED\xE8\xFF";
const std::string ErrorCaption = "\xCE\xF8\xE8\xE1\xEA\xE0"; // "Ошибка"

struct ToggleCase {
    const char* name;
    std::string caption;
    std::string port;
    std::string baud;
    bool opens;
    Timeline expected;
    std::string captionAfter;
    std::string advice = {}; // the port's, after a failed open
};

void PrintTo(const ToggleCase& c, std::ostream* os) { *os << c.name; }

class Toggle : public ::testing::TestWithParam<ToggleCase> {};

TEST_P(Toggle, FollowsTheCaption)
{
    const ToggleCase& c = GetParam();
    Timeline timeline;
    fakes::SerialPort port(timeline);
    port.opens = c.opens;
    port.advice = c.advice;
    fakes::Settings settings;
    settings.port = c.port;
    settings.baud = c.baud;
    fakes::LinkView view(timeline, c.caption);
    relay::LinkControl link(port, settings, view, view, view);

    link.toggle();

    EXPECT_EQ(timeline, c.expected);
    EXPECT_EQ(view.caption(), c.captionAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Captions, Toggle,
    ::testing::Values(
        ToggleCase{"OpensAtTheChosenPortAndRate", Connect, "COM3", "9600", true,
                   {"baud 9600", "port name '\\\\.\\COM3'", "open ok",
                    "caption '" + Disconnect + "'", "animate on"},
                   Disconnect},
        ToggleCase{"FailureShowsTheBoxAndChangesNothing", Connect, "COM3", "115200", false,
                   {"baud 115200", "port name '\\\\.\\COM3'", "open fails",
                    "box '" + Box + "\"COM3\".\r\n" + Second + "' '" + ErrorCaption +
                        "' 0x30"},
                   Connect},
        ToggleCase{"DevicePathIsItsOwnName", Connect, "/dev/serial/by-id/usb-Scan-if00", "9600", true,
                   {"baud 9600", "port name '/dev/serial/by-id/usb-Scan-if00'", "open ok",
                    "caption '" + Disconnect + "'", "animate on"},
                   Disconnect},
        ToggleCase{"ThePortsAdviceIsALineOfItsOwn", Connect, "/dev/ttyUSB0", "9600", false,
                   {"baud 9600", "port name '/dev/ttyUSB0'", "open fails",
                    "box '" + Box + "\"/dev/ttyUSB0\".\r\n" + Second + "\r\nJoin the group' '" +
                        ErrorCaption + "' 0x30"},
                   Connect, "Join the group"},
        ToggleCase{"NoPortGivesTheBarePrefixAndEmptyQuotes", Connect, "", "", false,
                   {"baud 0", "port name '\\\\.\\'", "open fails",
                    "box '" + Box + "\"\".\r\n" + Second + "' '" + ErrorCaption + "' 0x30"},
                   Connect},
        ToggleCase{"NonNumericRateOpensAtZero", Connect, "COM1", "fast", true,
                   {"baud 0", "port name '\\\\.\\COM1'", "open ok",
                    "caption '" + Disconnect + "'", "animate on"},
                   Disconnect},
        ToggleCase{"DisconnectCaptionCloses", Disconnect, "COM3", "9600", true,
                   {"close", "animate off", "icon 0", "caption '" + Connect + "'"},
                   Connect},
        // Only the exact caption means open: a near miss opens.
        ToggleCase{"AnyOtherCaptionOpens", Disconnect + " ", "COM2", "2400", true,
                   {"baud 2400", "port name '\\\\.\\COM2'", "open ok",
                    "caption '" + Disconnect + "'", "animate on"},
                   Disconnect}),
    [](const auto& info) { return std::string(info.param.name); });

struct BaudCase {
    std::string text;
    std::uint32_t value;
};

void PrintTo(const BaudCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.text); }

class BaudText : public ::testing::TestWithParam<BaudCase> {};

TEST_P(BaudText, ReadsAsDecimalOrZero)
{
    EXPECT_EQ(relay::baudRateFromText(GetParam().text), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Rates, BaudText,
                         ::testing::Values(BaudCase{"2400", 2400}, BaudCase{"256000", 256000},
                                           BaudCase{"", 0}, BaudCase{"96OO", 0},
                                           BaudCase{" 9600", 0}, BaudCase{"99999999999", 0}));

TEST(LinkControl, APortChangedWhileOpenIsUsedOnlyAtTheNextConnect)
{
    Timeline timeline;
    fakes::SerialPort port(timeline);
    fakes::Settings settings;
    settings.port = "COM1";
    settings.baud = "9600";
    fakes::LinkView view(timeline, Connect);
    relay::LinkControl link(port, settings, view, view, view);

    link.toggle();
    settings.port = "COM2";
    settings.baud = "19200";
    link.toggle(); // disconnects, whatever the lists say now
    EXPECT_EQ(port.PortName(), "\\\\.\\COM1");
    link.toggle();
    EXPECT_EQ(port.PortName(), "\\\\.\\COM2");
    EXPECT_EQ(port.BaudRateValue(), 19200u);
}

TEST(LinkControl, ALostConnectionShowsTheClosedStateWithoutABox)
{
    Timeline timeline;
    fakes::SerialPort port(timeline);
    fakes::Settings settings;
    settings.port = "COM4";
    fakes::LinkView view(timeline, Connect);
    relay::LinkControl link(port, settings, view, view, view);
    link.toggle();
    timeline.clear();

    link.connectionLost();

    EXPECT_EQ(timeline,
              (Timeline{"close", "animate off", "icon 0", "caption '" + Connect + "'"}));
    EXPECT_FALSE(port.Connected());
    timeline.clear();
    link.toggle(); // the next click opens again
    EXPECT_EQ(timeline.back(), "animate on");
}

// A link open on COM4 at 9600, with its retry timer and the clock on fake time.
class LinkWithRetries : public LinkOnFakeTime {
protected:
    void SetUp() override
    {
        link.toggle();
        timeline.clear();
    }
};

// A link that was open and then lost its port.
class Reconnect : public LinkWithRetries {
protected:
    void SetUp() override
    {
        LinkWithRetries::SetUp();
        port.opens = false;
        reconnect.connectionLost();
        timeline.clear();
    }

    // When each retry began, over the given time.
    std::vector<std::uint64_t> retriesWithin(std::uint64_t ms)
    {
        std::vector<std::uint64_t> startedAt;
        const auto opening = port.onOpen;
        port.onOpen = [&] {
            startedAt.push_back(clock.now);
            if (opening) opening();
        };
        timer.advance(ms);
        port.onOpen = opening;
        return startedAt;
    }
};

TEST_F(Reconnect, RetriesQuietlyEveryTwoSecondsWithTheWindowsSettingsUntilItOpens)
{
    EXPECT_EQ(view.caption(), Connect);
    timer.advance(1999);
    EXPECT_TRUE(timeline.empty());
    timer.advance(1);
    EXPECT_EQ(timeline, (Timeline{"baud 9600", "port name '\\\\.\\COM4'", "open fails"})) << "no box";

    timeline.clear();
    settings.port = "COM5";
    port.opens = true;
    timer.advance(2000);
    EXPECT_EQ(timeline, (Timeline{"baud 9600", "port name '\\\\.\\COM5'", "open ok",
                                  "caption '" + Disconnect + "'", "animate on"}));

    timeline.clear();
    timer.advance(10000);
    EXPECT_TRUE(timeline.empty()) << "no retry once open";
    EXPECT_FALSE(reconnect.retrying());
}

TEST_F(Reconnect, AnArrivingPortIsTriedAtOnce)
{
    port.opens = true;
    reconnect.portArrived("COM4");
    EXPECT_EQ(view.caption(), Disconnect);
    EXPECT_FALSE(reconnect.retrying());
    EXPECT_EQ(std::count(timeline.begin(), timeline.end(), "open ok"), 1);
}

// "Сканер не найден на порту COM4. Появился порт COM5: выберите его в
// настройках Tavrino."
const std::string MovedToCom5 =
    "info balloon 'Tavrino' '\xD1\xEA\xE0\xED\xE5\xF0 \xED\xE5 \xED\xE0\xE9\xE4\xE5\xED \xED\xE0 \xEF\xEE\xF0\xF2\xF3 "
    "COM4. \xCF\xEE\xFF\xE2\xE8\xEB\xF1\xFF \xEF\xEE\xF0\xF2 COM5: \xE2\xFB\xE1\xE5\xF0\xE8\xF2\xE5 \xE5\xE3\xEE \xE2 "
    "\xED\xE0\xF1\xF2\xF0\xEE\xE9\xEA\xE0\xF5 Tavrino.'";

TEST_F(Reconnect, AnotherPortArrivingIsNamedOnceAndNeverOpened)
{
    reconnect.portArrived("COM5");
    EXPECT_EQ(timeline, (Timeline{MovedToCom5, "baud 9600", "port name '\\\\.\\COM4'", "open fails"}));

    timeline.clear();
    reconnect.portArrived("COM5"); // the adapter plugged into that socket again
    reconnect.portArrived("com4"); // the scanner's own port, in other letters
    EXPECT_EQ(std::count(timeline.begin(), timeline.end(), MovedToCom5), 0) << "told once";
    for (const auto& entry : timeline) EXPECT_EQ(entry.find("COM5'"), std::string::npos) << entry;
    EXPECT_TRUE(reconnect.retrying());

    reconnect.connectClicked(); // the user takes over, and is told the port is gone
    timeline.clear();
    reconnect.portArrived("COM6");
    EXPECT_TRUE(timeline.empty()) << "no longer retrying";
}

TEST_F(Reconnect, AfterALaterLossTheOtherPortIsNamedAgain)
{
    reconnect.portArrived("COM5");
    port.opens = true;
    timer.advance(2000);
    ASSERT_EQ(view.caption(), Disconnect);
    port.opens = false;
    reconnect.connectionLost();
    timeline.clear();

    reconnect.portArrived("COM5");
    EXPECT_EQ(timeline.front(), MovedToCom5);
}

TEST_F(Reconnect, SlowOpensComeEverLessOftenUpToHalfAMinute)
{
    port.onOpen = [this] { clock.now += 800; }; // an outgoing Bluetooth port, scanner off
    // Each retry takes 0.8 s, then waits twice as long as before: 4, 8, 16,
    // then 30 s at the most.
    EXPECT_EQ(retriesWithin(100000), (std::vector<std::uint64_t>{2000, 6800, 15600, 32400, 63200, 94000}));
    EXPECT_EQ(timer.interval(), relay::Reconnect::LongestRetryIntervalMs);

    // A port that arrives is tried at once, and the two seconds come back.
    clock.now += 1000;
    const std::uint64_t arrived = clock.now;
    port.onOpen = nullptr; // quick failures keep the interval
    EXPECT_EQ(retriesWithin(0), std::vector<std::uint64_t>{});
    reconnect.portArrived("COM4");
    EXPECT_EQ(timer.interval(), relay::Reconnect::RetryIntervalMs);
    EXPECT_EQ(retriesWithin(6000), (std::vector<std::uint64_t>{arrived + 2000, arrived + 4000, arrived + 6000}));
}

TEST_F(Reconnect, ASuccessfulOpenBringsTheTwoSecondsBack)
{
    port.onOpen = [this] { clock.now += 600; };
    timer.advance(2000);
    ASSERT_EQ(timer.interval(), 4000u);
    port.opens = true;
    timer.advance(4000);
    ASSERT_EQ(view.caption(), Disconnect);
    port.onOpen = nullptr;

    port.opens = false;
    reconnect.connectionLost();
    const std::uint64_t lost = clock.now;
    EXPECT_EQ(retriesWithin(4000), (std::vector<std::uint64_t>{lost + 2000, lost + 4000}));
}

TEST_F(Reconnect, ADisconnectClickWithinASecondOfAQuietReopenIsIgnored)
{
    port.opens = true;
    timer.advance(2000); // reopened at 2000
    ASSERT_EQ(view.caption(), Disconnect);
    timeline.clear();

    timer.advance(999);
    reconnect.connectClicked(); // aimed at the "Подключить" that stood there
    EXPECT_TRUE(timeline.empty());
    EXPECT_EQ(view.caption(), Disconnect);

    timer.advance(1);
    reconnect.connectClicked();
    EXPECT_EQ(timeline, (Timeline{"close", "animate off", "icon 0", "caption '" + Connect + "'"}));
}

TEST_F(Reconnect, EndsWhenTheUserTakesOver)
{
    reconnect.connectClicked(); // "Подключить": the port is still gone, and the box says so
    ASSERT_EQ(timeline.back().rfind("box '", 0), 0u) << timeline.back();
    EXPECT_FALSE(reconnect.retrying());
    timeline.clear();
    port.opens = true;
    reconnect.portArrived("COM4");
    timer.advance(10000);
    EXPECT_TRUE(timeline.empty());
    EXPECT_EQ(view.caption(), Connect);
}

// A link open on COM4.
using PortRemoval = LinkWithRetries;

TEST_F(PortRemoval, OfTheOpenPortIsALossAtOnce)
{
    reconnect.portRemoved("COM5");
    EXPECT_TRUE(timeline.empty()) << "another port";
    settings.port = "COM5"; // chosen in the window, not yet connected
    reconnect.portRemoved("COM5");
    EXPECT_TRUE(timeline.empty()) << "only the port that is open counts";

    reconnect.portRemoved("com4");
    EXPECT_EQ(timeline, (Timeline{"close", "animate off", "icon 0", "caption '" + Connect + "'"}));
    EXPECT_TRUE(reconnect.retrying());
}

TEST_F(PortRemoval, WhileClosedChangesNothing)
{
    reconnect.connectClicked(); // the user disconnects
    timeline.clear();
    reconnect.portRemoved("COM4");
    timer.advance(10000);
    EXPECT_TRUE(timeline.empty());
}

TEST(ReconnectWithoutLoss, AFailedOpenIsNeverRetried)
{
    Timeline timeline;
    fakes::SerialPort port(timeline);
    port.opens = false;
    fakes::Settings settings;
    fakes::LinkView view(timeline, Connect);
    relay::LinkControl link(port, settings, view, view, view);
    fakes::Clock clock;
    fakes::Timer timer(relay::Reconnect::RetryIntervalMs, clock);
    fakes::Notifier notifier(timeline);
    relay::Reconnect reconnect(link, settings, timer, clock, notifier);

    reconnect.connectClicked(); // a click on "Подключить", which shows its box
    timeline.clear();
    reconnect.portArrived("COM4");
    timer.advance(10000);
    EXPECT_TRUE(timeline.empty());
}

// COM4 at 9600 before the start-up connect.
using StartUpConnect = LinkOnFakeTime;

const std::string Com4Box = "box '" + Box + "\"COM4\".\r\n" + Second + "' '" + ErrorCaption + "' 0x30";

TEST_F(StartUpConnect, AMissingPortGivesItsBoxOnceThenOpensQuietlyWhenItComes)
{
    port.opens = false;
    reconnect.connectAtStartUp();
    EXPECT_EQ(timeline, (Timeline{"baud 9600", "port name '\\\\.\\COM4'", "open fails", Com4Box}));
    EXPECT_TRUE(reconnect.retrying());

    timeline.clear();
    timer.advance(4000);
    EXPECT_EQ(std::count(timeline.begin(), timeline.end(), "open fails"), 2) << "every two seconds";
    EXPECT_EQ(std::count(timeline.begin(), timeline.end(), Com4Box), 0) << "quietly";

    timeline.clear();
    port.opens = true;
    reconnect.portArrived("COM4"); // the adapter is plugged in
    EXPECT_EQ(timeline, (Timeline{"baud 9600", "port name '\\\\.\\COM4'", "open ok",
                                  "caption '" + Disconnect + "'", "animate on"}));
    EXPECT_FALSE(reconnect.retrying());
}

TEST_F(StartUpConnect, APortThatIsFreedLaterOpensAtTheNextRetry)
{
    port.opens = false; // held by the copy in another user's session
    reconnect.connectAtStartUp();
    timer.advance(2000);
    port.opens = true;
    timer.advance(2000);
    EXPECT_EQ(view.caption(), Disconnect);
    EXPECT_FALSE(reconnect.retrying());
}

TEST_F(StartUpConnect, AClickEndsTheRetrying)
{
    port.opens = false;
    reconnect.connectAtStartUp();
    reconnect.connectClicked(); // "Подключить" once more: the box again, and the user decides
    EXPECT_EQ(timeline.back(), Com4Box);
    EXPECT_FALSE(reconnect.retrying());
}

// The scanner comes while the start-up box is up and nobody answers it (the
// box may stand behind a full-screen till program all day).
struct ArrivalCase {
    const char* name;
    void (*arrive)(relay::Reconnect& reconnect, fakes::Timer& timer);
};

void PrintTo(const ArrivalCase& c, std::ostream* os) { *os << c.name; }

class StartUpBox : public LinkOnFakeTime, public ::testing::WithParamInterface<ArrivalCase> {};

TEST_P(StartUpBox, RetriesRunWhileItIsUpAndAnOpenClosesIt)
{
    port.opens = false;
    view.whileBoxIsUp = [&] {
        view.whileBoxIsUp = nullptr;
        timer.advance(2000);
        EXPECT_EQ(std::count(timeline.begin(), timeline.end(), "open fails"), 2) << "a retry with the box up";
        port.opens = true;
        GetParam().arrive(reconnect, timer);
    };
    reconnect.connectAtStartUp();

    EXPECT_EQ(timeline, (Timeline{"baud 9600", "port name '\\\\.\\COM4'", "open fails", Com4Box,
                                  "baud 9600", "port name '\\\\.\\COM4'", "open fails",
                                  "baud 9600", "port name '\\\\.\\COM4'", "open ok",
                                  "caption '" + Disconnect + "'", "animate on", "box closed"}));
    EXPECT_FALSE(reconnect.retrying());
    timeline.clear();
    timer.advance(10000);
    EXPECT_TRUE(timeline.empty()) << "no retry once open";
}

INSTANTIATE_TEST_SUITE_P(
    PortComes, StartUpBox,
    ::testing::Values(
        ArrivalCase{"AtTheNextRetry", [](relay::Reconnect&, fakes::Timer& timer) { timer.advance(2000); }},
        ArrivalCase{"AnnouncedBySystem", [](relay::Reconnect& reconnect, fakes::Timer&) {
                        reconnect.portArrived("COM4");
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartUpConnect, AClickOnTheConnectButtonAfterTheBoxStillEndsTheRetrying)
{
    port.opens = false;
    reconnect.connectAtStartUp(); // the box is answered with OK
    timer.advance(2000);
    ASSERT_TRUE(reconnect.retrying());
    reconnect.connectClicked();
    timeline.clear();
    port.opens = true;
    timer.advance(10000);
    EXPECT_TRUE(timeline.empty());
    EXPECT_EQ(view.caption(), Connect);
}

TEST_F(StartUpConnect, AClicksBoxIsNotClosedByAReopenAfterIt)
{
    port.opens = false;
    reconnect.connectClicked(); // "Подключить" by hand, its box answered
    port.opens = true;
    reconnect.reopenNow(); // the till wakes from sleep
    EXPECT_EQ(view.caption(), Disconnect);
    EXPECT_EQ(std::count(timeline.begin(), timeline.end(), "box closed"), 0);
}

TEST_F(StartUpConnect, APortThatOpensAtOnceNeedsNoRetry)
{
    reconnect.connectAtStartUp();
    EXPECT_EQ(view.caption(), Disconnect);
    EXPECT_FALSE(reconnect.retrying());
}

} // namespace
