// The floor for Tavrino's cost while connected and idle: a program that does
// nothing but poll one serial port every 50 ms as Tavrino does (a timer,
// ClearCommError, ReadFile of what is waiting), with no tray icon.
//   reference_poller <device> <baud> [--window]
// With --window it also owns one hidden top-level window, as every program
// with a settings window or a tray icon does, and nothing more.
// Prints "open ok" once the port is open, or "open failed <code>"; ends when
// its standard input ends.
#include "platform/win32/handles.h"
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

int main(int argc, char** argv)
{
    if (argc < 3 || (argc == 4 && std::strcmp(argv[3], "--window") != 0) || argc > 4) {
        std::puts("usage: reference_poller <device> <baud> [--window]");
        return 2;
    }
    const std::wstring device(argv[1], argv[1] + std::strlen(argv[1]));
    const platform::win32::UniqueHandle port(
        CreateFileW(device.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    DCB dcb{};
    dcb.DCBlength = sizeof(dcb);
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = MAXDWORD; // a read returns at once with what is waiting
    if (!port || !GetCommState(port.get(), &dcb)) {
        std::printf("open failed %lu\n", GetLastError());
        return 1;
    }
    dcb.BaudRate = static_cast<DWORD>(std::strtoul(argv[2], nullptr, 10));
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    if (!SetCommState(port.get(), &dcb) || !SetCommTimeouts(port.get(), &timeouts)) {
        std::printf("open failed %lu\n", GetLastError());
        return 1;
    }
    platform::win32::UniqueWindow window;
    if (argc == 4)
        window.reset(CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr));
    std::puts("open ok");
    std::fflush(stdout);

    const DWORD mainThread = GetCurrentThreadId();
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE); // the queue exists before the reader posts
    std::thread([mainThread] {
        char ignored[64];
        DWORD got = 0;
        while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), ignored, sizeof(ignored), &got, nullptr) && got > 0) {
        }
        PostThreadMessageW(mainThread, WM_QUIT, 0, 0);
    }).detach();

    SetTimer(nullptr, 0, 50, nullptr);
    std::array<unsigned char, 2048> buffer{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (message.message != WM_TIMER) {
            DispatchMessageW(&message);
            continue;
        }
        DWORD errors = 0, received = 0;
        COMSTAT status{};
        if (ClearCommError(port.get(), &errors, &status) && status.cbInQue > 0)
            ReadFile(port.get(), buffer.data(), std::min<DWORD>(status.cbInQue, buffer.size()), &received,
                     nullptr);
    }
    return 0;
}
