#include "relay/link_control.h"
#include "relay/reconnect.h"
#include "tests/native/fakes.h"
#include <gtest/gtest.h>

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
};

void PrintTo(const ToggleCase& c, std::ostream* os) { *os << c.name; }

class Toggle : public ::testing::TestWithParam<ToggleCase> {};

TEST_P(Toggle, FollowsTheCaption)
{
    const ToggleCase& c = GetParam();
    Timeline timeline;
    fakes::SerialPort port(timeline);
    port.opens = c.opens;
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

// A link that was open and then lost its port, with the retry timer on a
// fake clock.
class Reconnect : public ::testing::Test {
protected:
    Timeline timeline;
    fakes::SerialPort port{timeline};
    fakes::Settings settings;
    fakes::LinkView view{timeline, Connect};
    relay::LinkControl link{port, settings, view, view, view};
    fakes::Timer timer{relay::Reconnect::RetryIntervalMs};
    relay::Reconnect reconnect{link, timer};

    void SetUp() override
    {
        settings.port = "COM4";
        settings.baud = "9600";
        link.toggle();
        port.opens = false;
        reconnect.connectionLost();
        timeline.clear();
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
    reconnect.portArrived();
    EXPECT_EQ(view.caption(), Disconnect);
    EXPECT_FALSE(reconnect.retrying());
}

TEST_F(Reconnect, EndsWhenTheUserTakesOver)
{
    reconnect.stop(); // the connect button was clicked
    port.opens = true;
    reconnect.portArrived();
    timer.advance(10000);
    EXPECT_TRUE(timeline.empty());
    EXPECT_EQ(view.caption(), Connect);
}

TEST(ReconnectWithoutLoss, AFailedOpenIsNeverRetried)
{
    Timeline timeline;
    fakes::SerialPort port(timeline);
    port.opens = false;
    fakes::Settings settings;
    fakes::LinkView view(timeline, Connect);
    relay::LinkControl link(port, settings, view, view, view);
    fakes::Timer timer(relay::Reconnect::RetryIntervalMs);
    relay::Reconnect reconnect(link, timer);

    link.toggle(); // the start-up connect, which shows its box
    timeline.clear();
    reconnect.portArrived();
    timer.advance(10000);
    EXPECT_TRUE(timeline.empty());
}

} // namespace
