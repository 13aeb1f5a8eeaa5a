// Starts Tavrino.exe with a settings file for COM7 and prints the time from
// process start to the tray icon being added and the port being open, and
// the program's peak memory. Run it with COM7 joined to a cable
// (tests/wine/with_serial_pair.sh).
#include "relay/link_texts.h"
#include "tests/win/fake_tray.h"
#include "tests/win/tavrino_app.h"
#include <psapi.h>
#include <algorithm>
#include <cstdio>
#include <vector>

int main()
{
    constexpr int Runs = 5;
    const std::string settings = "ComPort=COM7\r\nBaudRate=9600\r\n";
    std::vector<double> toIcon, toPort;
    SIZE_T peakWorkingSet = 0, peakCommit = 0;
    for (int run = 0; run < Runs; ++run) {
        wintest::FakeTray tray;
        wintest::TavrinoApp app(settings);
        const ULONGLONG started = GetTickCount64();
        app.start();
        if (!tray.waitFor(app.processId(), NIM_ADD, 1, 20000)) {
            std::puts("the tray icon was not added");
            return 1;
        }
        toIcon.push_back(static_cast<double>(tray.callsOf(app.processId()).front().receivedAtMs - started));
        HWND form = app.mainWindow();
        HWND button = form != nullptr ? app.control("btnConnect") : nullptr;
        while (button != nullptr && wintest::windowText(button) != relay::texts::Disconnect &&
               GetTickCount64() - started < 20000)
            Sleep(1);
        toPort.push_back(static_cast<double>(GetTickCount64() - started));
        Sleep(1000); // let it settle before reading the memory
        PROCESS_MEMORY_COUNTERS memory{};
        memory.cb = sizeof(memory);
        if (GetProcessMemoryInfo(app.process(), &memory, sizeof(memory))) {
            peakWorkingSet = std::max(peakWorkingSet, memory.PeakWorkingSetSize);
            peakCommit = std::max(peakCommit, memory.PeakPagefileUsage);
        }
        PostMessageW(form, WM_CLOSE, 0, 0);
        app.waitForExit(10000);
    }
    std::sort(toIcon.begin(), toIcon.end());
    std::sort(toPort.begin(), toPort.end());
    std::printf("start to tray icon added: median %.0f ms (min %.0f, max %.0f) over %d runs\n",
                toIcon[Runs / 2], toIcon.front(), toIcon.back(), Runs);
    std::printf("start to port open:       median %.0f ms (min %.0f, max %.0f)\n", toPort[Runs / 2],
                toPort.front(), toPort.back());
    std::printf("peak working set %.1f MiB, peak private commit %.1f MiB\n", peakWorkingSet / 1048576.0,
                peakCommit / 1048576.0);
    return 0;
}
