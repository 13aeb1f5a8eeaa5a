#include "relay/link_control.h"
#include "relay/link_texts.h"
#include "tests/native/fakes.h"
#include <gtest/gtest.h>

namespace {

using fakes::Timeline;
using relay::texts::Connect;
using relay::texts::Disconnect;

const std::string Box = std::string(relay::texts::CannotConnectToPort);
const std::string Second = relay::texts::PortBusyOrWrongParameters;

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
                    "caption '" + std::string(Disconnect) + "'", "animate on"},
                   Disconnect},
        ToggleCase{"FailureShowsTheBoxAndChangesNothing", Connect, "COM3", "115200", false,
                   {"baud 115200", "port name '\\\\.\\COM3'", "open fails",
                    "box '" + Box + "\"COM3\".\r\n" + Second + "' '" + relay::texts::Error +
                        "' 0x30"},
                   Connect},
        ToggleCase{"NoPortGivesTheBarePrefixAndEmptyQuotes", Connect, "", "", false,
                   {"baud 0", "port name '\\\\.\\'", "open fails",
                    "box '" + Box + "\"\".\r\n" + Second + "' '" + relay::texts::Error + "' 0x30"},
                   Connect},
        ToggleCase{"NonNumericRateOpensAtZero", Connect, "COM1", "fast", true,
                   {"baud 0", "port name '\\\\.\\COM1'", "open ok",
                    "caption '" + std::string(Disconnect) + "'", "animate on"},
                   Disconnect},
        ToggleCase{"DisconnectCaptionCloses", Disconnect, "COM3", "9600", true,
                   {"close", "animate off", "icon 0", "caption '" + std::string(Connect) + "'"},
                   Connect},
        // Only the exact caption means open: a near miss opens.
        ToggleCase{"AnyOtherCaptionOpens", std::string(Disconnect) + " ", "COM2", "2400", true,
                   {"baud 2400", "port name '\\\\.\\COM2'", "open ok",
                    "caption '" + std::string(Disconnect) + "'", "animate on"},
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
              (Timeline{"close", "animate off", "icon 0", "caption '" + std::string(Connect) + "'"}));
    EXPECT_FALSE(port.Connected());
    timeline.clear();
    link.toggle(); // the next click opens again
    EXPECT_EQ(timeline.back(), "animate on");
}

} // namespace
