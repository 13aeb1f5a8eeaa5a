#pragma once
// A link to COM4 at 9600, not yet connected, with its quiet retries on a
// timer and a clock of fake time; every call lands in the one timeline.
#include "relay/link_control.h"
#include "relay/reconnect.h"
#include "tests/native/fakes.h"
#include <gtest/gtest.h>

class LinkOnFakeTime : public ::testing::Test {
protected:
    LinkOnFakeTime()
    {
        settings.port = "COM4";
        settings.baud = "9600";
    }

    fakes::Timeline timeline;
    fakes::SerialPort port{timeline};
    fakes::Settings settings;
    fakes::LinkView view{timeline, "\xCF\xEE\xE4\xEA\xEB\xFE\xF7\xE8\xF2\xFC"}; // "Подключить"
    relay::LinkControl link{port, settings, view, view, view};
    fakes::Clock clock;
    fakes::Timer timer{relay::Reconnect::RetryIntervalMs, clock};
    fakes::Notifier notifier{timeline};
    relay::Reconnect reconnect{link, settings, timer, clock, notifier};
};
