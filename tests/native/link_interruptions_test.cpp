// The port over the machine's sleep and over a switch to another user's
// session.
#include "relay/link_interruptions.h"
#include "tests/native/fakes.h"
#include "tests/native/link_on_fake_time.h"
#include <gtest/gtest.h>
#include <algorithm>

namespace {

using fakes::Timeline;

const std::string Connect = "\xCF\xEE\xE4\xEA\xEB\xFE\xF7\xE8\xF2\xFC"; // "Подключить"
const std::string Disconnect = "\xCE\xF2\xEA\xEB\xFE\xF7\xE8\xF2\xFC";  // "Отключить"

const Timeline Closing{"close", "animate off", "icon 0", "caption '" + Connect + "'"};
const Timeline Opening{"baud 9600", "port name '\\\\.\\COM4'", "open ok", "caption '" + Disconnect + "'",
                       "animate on"};
const Timeline FailedOpen{"baud 9600", "port name '\\\\.\\COM4'", "open fails"};

Timeline operator+(Timeline first, const Timeline& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

enum class Before { Open, Retrying, ClosedByTheUser };

// COM4 at 9600 in one of the states a till can be in when the event comes.
class Link : public LinkOnFakeTime {
protected:
    relay::LinkInterruptions interruptions{link, reconnect};

    void bring(Before state)
    {
        reconnect.connectAtStartUp();
        if (state == Before::Retrying) {
            port.opens = false;
            reconnect.connectionLost();
        }
        if (state == Before::ClosedByTheUser) {
            clock.now += relay::Reconnect::ClickAfterReopenMs;
            reconnect.connectClicked();
        }
        timeline.clear();
    }
};

struct ResumeCase {
    const char* name;
    Before before;
    bool reopens;
    Timeline expected;
    bool retryingAfter;
};

void PrintTo(const ResumeCase& c, std::ostream* os) { *os << c.name; }

class Resume : public Link, public ::testing::WithParamInterface<ResumeCase> {};

TEST_P(Resume, OpensAnOpenOrRetriedPortAnewAndRetriesQuietlyWhenItFails)
{
    const ResumeCase& c = GetParam();
    bring(c.before);
    port.opens = c.reopens;
    interruptions.resumed();
    EXPECT_EQ(timeline, c.expected);
    EXPECT_EQ(reconnect.retrying(), c.retryingAfter);
}

INSTANTIATE_TEST_SUITE_P(
    States, Resume,
    ::testing::Values(ResumeCase{"OpenAndReopens", Before::Open, true, Closing + Opening, false},
                      // No box: a failure after a sleep is a loss.
                      ResumeCase{"OpenAndTheReopenFails", Before::Open, false, Closing + FailedOpen, true},
                      ResumeCase{"RetriedIsTriedAtOnce", Before::Retrying, true, Opening, false},
                      ResumeCase{"ClosedByTheUserStaysClosed", Before::ClosedByTheUser, true, {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct DisplayOnCase {
    const char* name;
    Before before;
    bool answers; // the open port's device
    bool reopens;
    Timeline expected;
    bool retryingAfter;
};

void PrintTo(const DisplayOnCase& c, std::ostream* os) { *os << c.name; }

class DisplayOn : public Link, public ::testing::WithParamInterface<DisplayOnCase> {};

// The screen on again after modern standby: a port that still works is left
// as it is (a scan may be coming in), one that fails is opened anew.
TEST_P(DisplayOn, OpensAnewOnlyAPortThatFails)
{
    const DisplayOnCase& c = GetParam();
    bring(c.before);
    port.answers = c.answers;
    port.opens = c.reopens;
    interruptions.displayOn();
    EXPECT_EQ(timeline, c.expected);
    EXPECT_EQ(reconnect.retrying(), c.retryingAfter);
}

INSTANTIATE_TEST_SUITE_P(
    States, DisplayOn,
    ::testing::Values(DisplayOnCase{"OpenAndAnsweringIsLeftAlone", Before::Open, true, true, {}, false},
                      DisplayOnCase{"OpenButGoneReopens", Before::Open, false, true, Closing + Opening, false},
                      DisplayOnCase{"OpenButGoneAndTheReopenFails", Before::Open, false, false, Closing + FailedOpen,
                                    true},
                      DisplayOnCase{"RetriedIsTriedAtOnce", Before::Retrying, true, true, Opening, false},
                      DisplayOnCase{"ClosedByTheUserStaysClosed", Before::ClosedByTheUser, true, true, {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Link, AFailedReopenAfterASleepOpensAtALaterRetry)
{
    bring(Before::Open);
    port.opens = false;
    interruptions.resumed();
    port.opens = true;
    timer.advance(relay::Reconnect::RetryIntervalMs);
    EXPECT_EQ(view.caption(), Disconnect);
    EXPECT_FALSE(reconnect.retrying());
}

TEST_F(Link, ALeftSessionLetsThePortGoAndTakesItAgainWhenItIsBack)
{
    bring(Before::Open);
    interruptions.sessionLeft();
    EXPECT_EQ(timeline, Closing);
    timeline.clear();
    reconnect.portArrived("COM4");
    timer.advance(60000);
    EXPECT_TRUE(timeline.empty()) << "the other session's copy has the port meanwhile";

    interruptions.sessionBack();
    EXPECT_EQ(timeline, Opening);
}

TEST_F(Link, APortStillHeldWhenTheSessionIsBackIsRetriedQuietly)
{
    bring(Before::Open);
    interruptions.sessionLeft();
    timeline.clear();
    port.opens = false; // the other session's copy still has it
    interruptions.sessionBack();
    EXPECT_EQ(timeline, FailedOpen) << "no box";
    EXPECT_TRUE(reconnect.retrying());
    port.opens = true; // that session ends
    timer.advance(relay::Reconnect::RetryIntervalMs);
    EXPECT_EQ(view.caption(), Disconnect);
}

TEST_F(Link, RetryingStopsWhileTheSessionIsLeftAndGoesOnWhenItIsBack)
{
    bring(Before::Retrying);
    interruptions.sessionLeft();
    EXPECT_FALSE(reconnect.retrying());
    timer.advance(60000);
    EXPECT_TRUE(timeline.empty());
    port.opens = true;
    interruptions.sessionBack();
    EXPECT_EQ(timeline, Opening);
}

TEST_F(Link, APortTheUserClosedStaysClosedOverASessionSwitch)
{
    bring(Before::ClosedByTheUser);
    interruptions.sessionLeft();
    interruptions.sessionBack();
    timer.advance(60000);
    EXPECT_TRUE(timeline.empty());
    EXPECT_EQ(view.caption(), Connect);
}

TEST_F(Link, ASessionBackWithoutALeftOneChangesNothing)
{
    bring(Before::Open);
    interruptions.sessionBack(); // a connect notice at log-on
    EXPECT_TRUE(timeline.empty());
}

} // namespace
