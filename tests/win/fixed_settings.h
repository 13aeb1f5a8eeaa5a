#pragma once
// Live settings and a status sink that the Windows tests set by hand, where no
// window holds them.
#include "platform/desktop.h"
#include "relay/live_settings.h"

namespace wintest {

struct FixedSettings final : relay::LiveSettings {
    bool activate = false;
    std::string title;
    bool maximize = false;
    int delayMs = 10;

    bool activateWindow() const override { return activate; }
    std::string targetTitle() const override { return title; }
    bool maximizeWindow() const override { return maximize; }
    std::string portText() const override { return {}; }
    std::string baudText() const override { return {}; }
    int delay() const override { return delayMs; }
};

struct NoStatus final : relay::StatusSink {
    void showStatus(const std::string&) override {}
};

struct NoBalloons final : platform::Notifier {
    void warn(const std::string&, const std::string&) override {}
    void inform(const std::string&, const std::string&) override {}
};

} // namespace wintest
