// Prints how well keys typed into the logging test window keep to the
// delay, for four typists in turns, round by round:
// - the relay, as Tavrino types a chunk read from the port;
// - the desktop's clock: each key pressed, then a pause until the delay
//   after it was sent;
// - the text mode: each character typed, then the same pause;
// - the reference: a bare SendInput of each key and a plain high-resolution
//   timer until the key's place on the schedule, nothing else.
// For each: the total against n x delay, and the mean, median and 95th
// percentile of |interval - delay| between the characters the window
// received; then each one's mean error against the reference's, and the
// text mode's against the key mode's.
#include "platform/win32/desktop.h"
#include "relay/received_data_relay.h"
#include "tests/win/fixed_settings.h"
#include "tests/win/target_process.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace {

constexpr std::size_t Keys = 200;
constexpr int Rounds = 3;

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    const std::size_t index = static_cast<std::size_t>(std::ceil(p * values.size())) - 1;
    return values[std::min(index, values.size() - 1)];
}

double mean(const std::vector<double>& values)
{
    double sum = 0;
    for (const double value : values) sum += value;
    return values.empty() ? 0 : sum / double(values.size());
}

// Capital letters and digits: in key mode the byte is the key's code and
// the window receives the lower-case letter; in the text mode a capital
// takes Shift. Either way one character per byte.
std::string chunk()
{
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string bytes;
    for (std::size_t i = 0; i < Keys; ++i) bytes += alphabet[i % alphabet.size()];
    return bytes;
}

void referenceTypist(const std::string& bytes, int delayMs)
{
    platform::win32::UniqueHandle timer(
        CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS));
    const long long start = wintest::microsecondsNow();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = static_cast<BYTE>(bytes[i]);
        SendInput(1, &input, sizeof(input));
        const long long left = start + static_cast<long long>(i + 1) * delayMs * 1000 - wintest::microsecondsNow();
        if (left <= 0) continue;
        LARGE_INTEGER due;
        due.QuadPart = -left * 10;
        if (timer && SetWaitableTimer(timer.get(), &due, 0, nullptr, nullptr, FALSE))
            WaitForSingleObject(timer.get(), INFINITE);
        else
            Sleep(static_cast<DWORD>(left / 1000));
    }
}

struct Run {
    double totalMs = 0;
    std::vector<double> errorsMs;
};

using Typist = std::function<void(const std::string&, int)>;

// How late the desktop's pause returned after its deadline, and how long
// SendInput took, in the key mode's runs.
std::vector<double> pauseLatenessMs, sendMs;

Run typeInto(const Typist& typist, const std::string& bytes, int delayMs)
{
    wintest::TargetWindow target(L"Pause Bench Target");
    SetForegroundWindow(target.window());
    wintest::pumpMessages(300);
    const long long start = wintest::microsecondsNow();
    typist(bytes, delayMs);
    Run run;
    run.totalMs = double(wintest::microsecondsNow() - start) / 1000.0;
    if (!target.waitForCount("char", bytes.size(), 30000)) {
        std::printf("the target received %zu of %zu characters\n", target.codes("char").size(), bytes.size());
        return run;
    }
    long long previous = -1;
    for (const auto& event : target.events()) {
        if (event.name != "char") continue;
        if (previous >= 0) run.errorsMs.push_back(std::fabs((event.microseconds - previous) / 1000.0 - delayMs));
        previous = event.microseconds;
    }
    return run;
}

} // namespace

int main()
{
    const std::string bytes = chunk();
    platform::win32::Win32Desktop desktop;
    std::printf("high-resolution waitable timer: %s\n", desktop.highResolutionPause() ? "yes" : "no (fallback)");

    const std::vector<std::pair<std::string, Typist>> typists{
        {"reference", referenceTypist},
        {"relay", [&](const std::string& text, int delayMs) {
             wintest::FixedSettings settings;
             settings.delayMs = delayMs;
             wintest::NoStatus status;
             wintest::NoBalloons balloons;
             relay::DroppedScanNotice notice(balloons);
             relay::relayReceivedData(reinterpret_cast<const std::uint8_t*>(text.data()),
                                      static_cast<std::uint32_t>(text.size()), settings, status, desktop, notice);
         }},
        {"key mode", [&](const std::string& text, int delayMs) {
             for (const char byte : text) {
                 const std::uint64_t sent = desktop.nowUs();
                 desktop.pressKey(static_cast<std::uint8_t>(byte));
                 sendMs.push_back(double(desktop.nowUs() - sent) / 1000.0);
                 const std::uint64_t deadline = sent + std::uint64_t(delayMs) * 1000;
                 desktop.pauseUntilUs(deadline);
                 pauseLatenessMs.push_back(double(desktop.nowUs() - deadline) / 1000.0);
             }
         }},
        {"text mode", [&](const std::string& text, int delayMs) {
             for (const char byte : text) {
                 const std::uint64_t sent = desktop.nowUs();
                 desktop.typeCharacter(static_cast<unsigned char>(byte));
                 desktop.pauseUntilUs(sent + std::uint64_t(delayMs) * 1000);
             }
         }},
    };

    for (const int delay : {10, 30}) {
        pauseLatenessMs.clear();
        sendMs.clear();
        std::map<std::string, std::vector<Run>> runs;
        for (int round = 0; round < Rounds; ++round) {
            // Each round starts with another typist, so a machine that grows
            // busier favours none.
            for (std::size_t k = 0; k < typists.size(); ++k) {
                const auto& [name, typist] = typists[(k + round) % typists.size()];
                runs[name].push_back(typeInto(typist, bytes, delay));
            }
        }
        const double expected = double(Keys * delay);
        std::map<std::string, double> meanError;
        for (const auto& [name, typist] : typists) {
            std::vector<double> all;
            std::printf("delay %2d ms, %-9s:", delay, name.c_str());
            for (const Run& run : runs[name]) {
                all.insert(all.end(), run.errorsMs.begin(), run.errorsMs.end());
                std::printf(" total %.0f ms (%+.2f%%)", run.totalMs, 100.0 * (run.totalMs - expected) / expected);
            }
            if (all.empty()) {
                std::printf("; no intervals\n");
                continue;
            }
            meanError[name] = mean(all);
            std::printf(" against %zu x %d = %.0f ms; error per key mean %.3f ms, median %.3f ms, p95 %.3f ms\n",
                        Keys, delay, expected, meanError[name], percentile(all, 0.5), percentile(all, 0.95));
        }
        for (const auto& [name, error] : meanError)
            if (name != "reference" && meanError.count("reference") && meanError["reference"] > 0)
                std::printf("delay %2d ms, %-9s: mean error %.2fx the reference's\n", delay, name.c_str(),
                            error / meanError["reference"]);
        if (!pauseLatenessMs.empty())
            std::printf("delay %2d ms, key mode : the pause ended after its deadline by mean %.3f ms, p95 %.3f ms; "
                        "SendInput took mean %.3f ms, p95 %.3f ms\n",
                        delay, mean(pauseLatenessMs), percentile(pauseLatenessMs, 0.95), mean(sendMs),
                        percentile(sendMs, 0.95));
        if (meanError.count("text mode") && meanError.count("key mode") && meanError["key mode"] > 0)
            std::printf("delay %2d ms, text mode: mean error %.2fx the key mode's\n", delay,
                        meanError["text mode"] / meanError["key mode"]);
    }
    return 0;
}
