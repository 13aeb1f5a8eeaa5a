// What the checks before every key cost: the held modifiers and the window
// and field with the keyboard, asked of Windows as the relay asks them,
// against the same relay on a desktop that asks nothing. Keys and pauses
// cost nothing here, so the difference is the checks alone; it is printed
// per key and as a share of a 10 ms pause.
#include "platform/win32/desktop.h"
#include "relay/received_data_relay.h"
#include "tests/win/fixed_settings.h"
#include <cstdio>
#include <vector>

namespace {

double nowUs()
{
    LARGE_INTEGER counter, frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(counter.QuadPart) * 1e6 / static_cast<double>(frequency.QuadPart);
}

// Types nothing and never waits; the checks go to Windows or nowhere.
class SilentDesktop final : public platform::Desktop {
public:
    SilentDesktop(platform::win32::Win32Desktop& windows, bool asks) : windows_(windows), asks_(asks) {}

    bool pressKey(std::uint8_t) override { return true; }
    bool modifiersHeld() override { return asks_ && windows_.modifiersHeld(); }
    std::optional<platform::KeyboardFocus> keyboardFocus() override
    {
        if (!asks_) return std::nullopt;
        // The person at the machine running this must not move the focus.
        const auto focus = windows_.keyboardFocus();
        return focus ? std::optional(platform::KeyboardFocus{focus->front, focus->focus, false}) : focus;
    }
    platform::KeyboardTarget keyboardTarget() override { return {}; }
    std::uint64_t nowMs() override { return GetTickCount64(); }
    void pause(unsigned) override {}
    void pauseUntilUs(std::uint64_t) override {}
    platform::WindowHandle findTopLevelWindow(const std::string&) override { return 0; }
    bool isVisible(platform::WindowHandle) override { return false; }
    platform::WindowHandle lastActivePopup(platform::WindowHandle window) override { return window; }
    bool isMaximized(platform::WindowHandle) override { return false; }
    void maximize(platform::WindowHandle) override {}
    bool isMinimized(platform::WindowHandle) override { return false; }
    void restore(platform::WindowHandle) override {}
    platform::WindowHandle foregroundWindow() override { return 0; }
    bool belongsTo(platform::WindowHandle, platform::WindowHandle) override { return false; }
    bool setForegroundWindow(platform::WindowHandle) override { return false; }
    void sendEmptyMouseInput() override {}
    bool isHung(platform::WindowHandle) override { return false; }
    bool attachInputTo(platform::WindowHandle) override { return false; }
    void detachInputFrom(platform::WindowHandle) override {}
    void bringWindowToTop(platform::WindowHandle) override {}
    bool readyForKeys(platform::WindowHandle) override { return true; }

private:
    platform::win32::Win32Desktop& windows_;
    bool asks_;
};

// Microseconds per key of relaying the scans, best of the rounds.
double usPerKey(platform::Desktop& desktop, const std::vector<std::uint8_t>& scan, int scans)
{
    wintest::FixedSettings settings;
    wintest::NoStatus status;
    wintest::NoBalloons balloons;
    relay::DroppedScanNotice notice(balloons);
    relay::ScanRelay relay(settings, status, desktop, notice);
    double best = 1e300;
    for (int round = 0; round < 5; ++round) {
        const double start = nowUs();
        for (int i = 0; i < scans; ++i) relay.received(scan.data(), static_cast<std::uint32_t>(scan.size()));
        const double perKey = (nowUs() - start) / (static_cast<double>(scans) * static_cast<double>(scan.size()));
        if (perKey < best) best = perKey;
    }
    return best;
}

} // namespace

int main()
{
    const std::string code = "4601234567890\r";
    const std::vector<std::uint8_t> scan(code.begin(), code.end());
    constexpr int Scans = 2000;

    platform::win32::Win32Desktop windows;
    SilentDesktop withoutChecks(windows, false);
    SilentDesktop withChecks(windows, true);
    const double reference = usPerKey(withoutChecks, scan, Scans);
    const double checked = usPerKey(withChecks, scan, Scans);
    const double cost = checked - reference;
    std::printf("relay without the checks: %.3f us per key\n", reference);
    std::printf("relay with the checks:    %.3f us per key\n", checked);
    std::printf("the checks cost %.3f us per key: %.3f%% of a 10 ms pause (bound 5%%)\n", cost,
                100.0 * cost / 10000.0);
    return 0;
}
