// A Tavrino.exe as it comes out of the zip, or out of signing: run from the
// folder it was unpacked to (TAVRINO_UNPACKED, a Linux path), with the till's
// settings beside it, it relays a scan and ends cleanly.
#include "tests/win/installer_fixture.h"

namespace {

using namespace wintest;

TEST(Unpacked, RunsWhereItIsAndRelaysAScan)
{
    const std::wstring folder = pathFromEnvironment("TAVRINO_UNPACKED");
    const std::wstring exe = folder + L"\\Tavrino.exe";
    ASSERT_TRUE(exists(exe)) << "TAVRINO_UNPACKED names no folder with Tavrino.exe";
    ASSERT_TRUE(writeFileBytes(folder + L"\\Tavrino.prm", tillSettings()));

    const auto process = startProcess(L"\"" + exe + L"\"");
    ASSERT_NE(connectedForm(folder), nullptr);
    expectRelaysAScan();
    EXPECT_EQ(endTavrino(exe), std::optional<DWORD>(0));
}

} // namespace
