#pragma once
// The doubles a relay works with, recording into one timeline.
#include "relay/dropped_scan_notice.h"
#include "tests/native/fakes.h"
#include <gtest/gtest.h>

namespace fakes {

class RelayDoubles : public ::testing::Test {
protected:
    Timeline timeline;
    Desktop desktop{timeline};
    Status status{timeline};
    Settings settings;
    Notifier notifier{timeline};
    relay::DroppedScanNotice notice{notifier};
    SerialPort port{timeline};
};

} // namespace fakes
