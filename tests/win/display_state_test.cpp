// The console's screen state as Windows reports it to the program's system
// events window: only the screen coming on after it was off counts as a
// wake-up. The states go to the real window as Windows sends them.
#include "shell/win32/system_events.h"
#include <gtest/gtest.h>
#include <cstring>
#include <vector>

namespace {

// GUID_CONSOLE_DISPLAY_STATE
constexpr GUID ConsoleDisplayState = {0x6fe69556, 0x704a, 0x47a0, {0x8f, 0x24, 0xc2, 0x8d, 0x93, 0x6f, 0xda, 0x47}};
// GUID_ACDC_POWER_SOURCE: another setting, whose data is also one DWORD.
constexpr GUID PowerSource = {0x5d3e9a59, 0xe9d5, 0x4b00, {0xa6, 0xbd, 0xff, 0x34, 0xff, 0x51, 0x65, 0x48}};

void tell(HWND window, const GUID& settingId, DWORD value)
{
    struct {
        POWERBROADCAST_SETTING setting;
        DWORD rest;
    } message{};
    message.setting.PowerSetting = settingId;
    message.setting.DataLength = sizeof(DWORD);
    std::memcpy(message.setting.Data, &value, sizeof(value));
    SendMessageW(window, WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE, reinterpret_cast<LPARAM>(&message.setting));
}

struct StateCase {
    const char* name;
    std::vector<DWORD> screen; // 0 off, 1 on, 2 dimmed, in the order told
    int wakeUps;
};

TEST(DisplayState, OnlyTheScreenOnAfterOffIsAWakeUp)
{
    const StateCase cases[] = {
        {"on, as told at the registration", {1}, 0},
        {"off, then on", {0, 1}, 1},
        {"off, dimmed, then on", {0, 2, 1}, 1},
        {"dimmed, then on: it was never off", {2, 1}, 0},
        {"off, on, on again", {0, 1, 1}, 1},
        {"two sleeps", {0, 1, 0, 1}, 2},
        {"off and still off", {0}, 0},
    };
    for (const StateCase& row : cases) {
        SCOPED_TRACE(row.name);
        int wakeUps = 0, resumes = 0;
        const shell::SystemEvents events({[&] { ++resumes; }, [&] { ++wakeUps; }, {}, {}});
        const HWND window = FindWindowW(shell::SystemEvents::ClassName, nullptr);
        ASSERT_NE(window, nullptr);
        for (const DWORD state : row.screen) tell(window, ConsoleDisplayState, state);
        EXPECT_EQ(wakeUps, row.wakeUps);
        EXPECT_EQ(resumes, 0);
    }
}

TEST(DisplayState, AnotherPowerSettingIsNoScreenState)
{
    int wakeUps = 0;
    const shell::SystemEvents events({{}, [&] { ++wakeUps; }, {}, {}});
    const HWND window = FindWindowW(shell::SystemEvents::ClassName, nullptr);
    ASSERT_NE(window, nullptr);
    tell(window, ConsoleDisplayState, 0);
    tell(window, PowerSource, 1);
    EXPECT_EQ(wakeUps, 0);
}

} // namespace
