// Types a 200-byte chunk into the logging test window at 10 and 30 ms and
// prints how well the key-to-key interval keeps to the delay.
#include "platform/win32/desktop.h"
#include "relay/received_data_relay.h"
#include "tests/win/fixed_settings.h"
#include "tests/win/target_process.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    const std::size_t index = static_cast<std::size_t>(std::ceil(p * values.size())) - 1;
    return values[std::min(index, values.size() - 1)];
}

double nowMs()
{
    LARGE_INTEGER counter, frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return counter.QuadPart * 1000.0 / frequency.QuadPart;
}

} // namespace

int main()
{
    constexpr std::size_t ChunkSize = 200;
    std::vector<std::uint8_t> chunk(ChunkSize);
    for (std::size_t i = 0; i < ChunkSize; ++i) chunk[i] = static_cast<std::uint8_t>('A' + i % 26);

    platform::win32::Win32Desktop desktop;
    std::printf("high-resolution waitable timer: %s\n",
                desktop.highResolutionPause() ? "yes" : "no (fallback)");
    for (const int delay : {10, 30}) {
        wintest::TargetWindow target(L"Pause Bench Target");
        wintest::FixedSettings settings;
        settings.activate = true;
        settings.title = "Pause Bench Target";
        settings.delayMs = delay;
        wintest::NoStatus status;
        wintest::NoBalloons balloons;
        relay::DroppedScanNotice notice(balloons);
        const double start = nowMs();
        relay::relayReceivedData(chunk.data(), ChunkSize, settings, status, desktop, notice);
        const double total = nowMs() - start;
        if (!target.waitForCount("keydown", ChunkSize, 30000)) {
            std::printf("delay %d ms: the target did not receive all keys\n", delay);
            return 1;
        }
        std::vector<double> errors;
        long long previous = -1;
        for (const auto& event : target.events()) {
            if (event.name != "keydown") continue;
            if (previous >= 0) errors.push_back(std::fabs((event.microseconds - previous) / 1000.0 - delay));
            previous = event.microseconds;
        }
        std::printf("delay %3d ms, %zu keys: interval error median %.2f ms, p95 %.2f ms; "
                    "total %.0f ms against %zu x %d = %zu ms (%+.1f%%)\n",
                    delay, ChunkSize, percentile(errors, 0.5), percentile(errors, 0.95), total,
                    ChunkSize, delay, ChunkSize * delay,
                    100.0 * (total - double(ChunkSize * delay)) / double(ChunkSize * delay));
    }
    return 0;
}
