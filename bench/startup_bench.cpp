// Starts Tavrino.exe with a settings file for COM7, and a minimal program that
// only makes a hidden window and adds a tray icon (once plain, once loading
// the common controls first), in turns; prints the time from process start
// to the tray icon being added for each and Tavrino's ratio to them, Tavrino's
// time to its port being open, and its peak memory. Run it with COM7 joined
// to a cable (tests/wine/with_serial_pair.sh).
#include "relay/link_texts.h"
#include "tests/win/fake_tray.h"
#include "tests/win/tavrino_app.h"
#include "tests/win/target_process.h"
#include <psapi.h>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

struct Times {
    std::vector<double> values;
    void add(double value) { values.push_back(value); }
    double median() const
    {
        std::vector<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    }
    double min() const { return *std::min_element(values.begin(), values.end()); }
    double max() const { return *std::max_element(values.begin(), values.end()); }
};

// Milliseconds from started to the process's first accepted NIM_ADD.
std::optional<double> untilIconAdded(const wintest::FakeTray& tray, DWORD processId, ULONGLONG started)
{
    if (!tray.waitFor(processId, NIM_ADD, 1, 20000)) return std::nullopt;
    return static_cast<double>(tray.callsOf(processId).front().receivedAtMs - started);
}

// The minimal program, run from a fresh copy as Tavrino is.
std::optional<double> minimalTrayStartup(const wintest::FakeTray& tray, const std::wstring& options)
{
    const std::wstring copy = wintest::uniqueTempPath(L"minimal_tray") + L".exe";
    if (!CopyFileW((wintest::programDirectory() + L"minimal_tray.exe").c_str(), copy.c_str(), FALSE))
        return std::nullopt;
    const ULONGLONG started = GetTickCount64();
    const wintest::StartedProcess process =
        wintest::startProcess(L"\"" + copy + L"\"" + (options.empty() ? L"" : L" " + options));
    const auto toIcon = untilIconAdded(tray, process.id, started);
    if (toIcon) PostMessageW(tray.callsOf(process.id).front().owner, WM_CLOSE, 0, 0);
    const HANDLE handle = process.handle.get();
    if (WaitForSingleObject(handle, 10000) != WAIT_OBJECT_0) TerminateProcess(handle, 1);
    WaitForSingleObject(handle, 5000);
    DeleteFileW(copy.c_str());
    return toIcon;
}

// Tavrino's start: to the icon, to the port being open; its peak memory.
struct TavrinoStart {
    double toIcon = 0, toPort = 0;
    SIZE_T peakWorkingSet = 0, peakCommit = 0;
};

std::optional<TavrinoStart> tavrinoStartup(const wintest::FakeTray& tray)
{
    wintest::TavrinoApp app("ComPort=COM7\r\nBaudRate=9600\r\n");
    const ULONGLONG started = GetTickCount64();
    app.start();
    const auto icon = untilIconAdded(tray, app.processId(), started);
    if (!icon) return std::nullopt;
    TavrinoStart result;
    result.toIcon = *icon;
    while (wintest::windowText(app.control("btnConnect")) != relay::texts::Disconnect) {
        if (GetTickCount64() - started > 20000) return std::nullopt;
        Sleep(1);
    }
    result.toPort = static_cast<double>(GetTickCount64() - started);
    Sleep(1000); // let it settle before reading the memory
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof(memory);
    if (GetProcessMemoryInfo(app.process(), &memory, sizeof(memory))) {
        result.peakWorkingSet = memory.PeakWorkingSetSize;
        result.peakCommit = memory.PeakPagefileUsage;
    }
    PostMessageW(app.mainWindow(), WM_CLOSE, 0, 0);
    app.waitForExit(10000);
    return result;
}

} // namespace

int main()
{
    constexpr int Runs = 21;
    Times toIcon, minimalToIcon, commonControlsToIcon, toPort;
    SIZE_T peakWorkingSet = 0, peakCommit = 0;
    for (int run = 0; run < Runs; ++run) {
        wintest::FakeTray tray;
        // Each run starts with another of the three, so none is always first.
        for (int turn = 0; turn < 3; ++turn) {
            const int program = (run + turn) % 3;
            Sleep(300); // the previous program's exit settles first
            if (program == 0) {
                const auto start = tavrinoStartup(tray);
                if (!start) {
                    std::puts("the tray icon was not added, or the port did not open");
                    return 1;
                }
                toIcon.add(start->toIcon);
                toPort.add(start->toPort);
                peakWorkingSet = std::max(peakWorkingSet, start->peakWorkingSet);
                peakCommit = std::max(peakCommit, start->peakCommit);
                continue;
            }
            const auto minimal = minimalTrayStartup(tray, program == 1 ? L"" : L"--common-controls");
            if (!minimal) {
                std::puts("the minimal program's tray icon was not added");
                return 1;
            }
            (program == 1 ? minimalToIcon : commonControlsToIcon).add(*minimal);
        }
    }
    const auto line = [](const char* name, const Times& times) {
        std::printf("  %-48s %4.0f ms (%.0f, %.0f)\n", name, times.median(), times.min(), times.max());
    };
    std::printf("start to tray icon added, median (min, max) over %d runs in turns:\n", Runs);
    line("Tavrino.exe", toIcon);
    line("minimal program", minimalToIcon);
    line("minimal program that loads the common controls", commonControlsToIcon);
    std::printf("  Tavrino.exe / minimal program: %.2f\n", toIcon.median() / minimalToIcon.median());
    std::printf("  Tavrino.exe / minimal program with the common controls: %.2f\n",
                toIcon.median() / commonControlsToIcon.median());
    std::printf("start to port open: median %.0f ms (min %.0f, max %.0f)\n", toPort.median(), toPort.min(),
                toPort.max());
    std::printf("peak working set %.1f MiB, peak private commit %.1f MiB\n", peakWorkingSet / 1048576.0,
                peakCommit / 1048576.0);
    return 0;
}
