// The /PRM= file as an integrator prepares it: kept read-only on a share,
// or saved by an editor as UTF-8. The installed Tavrino.prm is the same text
// and stays the till's own to save.
#include "tests/win/installer_fixture.h"

namespace {

using namespace wintest;

class PrmCopy : public InstallerTest {
protected:
    std::wstring readOnlySettings(const std::string& bytes) const
    {
        const std::wstring path = preparedSettings(bytes, L"master.prm");
        EXPECT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
        return path;
    }

    bool writable(const std::wstring& path) const
    {
        const DWORD attributes = GetFileAttributesW(path.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) == 0;
    }
};

TEST_F(PrmCopy, AReadOnlyMasterGivesASettingsFileThatSaveCanWrite)
{
    const std::wstring installed = defaultFolder + L"\\Tavrino.prm";
    const std::string master = tillSettings(false, 25);
    ASSERT_EQ(install(L"/S /PRM=\"" + readOnlySettings(master) + L"\""), std::optional<DWORD>(0));
    EXPECT_EQ(fileBytes(installed), master);
    EXPECT_TRUE(writable(installed));

    HWND form = connectedForm(defaultFolder);
    ASSERT_NE(form, nullptr);
    SendMessageW(controlOf(form, "udDelay"), UDM_SETPOS32, 0, 45);
    PostMessageW(controlOf(form, "btnSaveParams"), BM_CLICK, 0, 0); // a failing save waits on its box
    const auto saved = [&] {
        const auto bytes = fileBytes(installed);
        return bytes && bytes->find("=45\r\n") != std::string::npos;
    };
    for (int i = 0; i < 100 && !saved(); ++i) Sleep(100);
    EXPECT_TRUE(saved()) << "\"Сохранить\" wrote the delay";
}

TEST_F(PrmCopy, ReplacesAReadOnlySettingsFileThatAnEarlierInstallLeft)
{
    const std::wstring installed = defaultFolder + L"\\Tavrino.prm";
    ASSERT_EQ(install(L"/S " + tillPrm()), std::optional<DWORD>(0));
    ASSERT_TRUE(SetFileAttributesW(installed.c_str(), FILE_ATTRIBUTE_READONLY));

    const std::string next = tillSettings(false, 75, "COM7", "Kassa 4");
    ASSERT_EQ(install(L"/S /PRM=\"" + readOnlySettings(next) + L"\""), std::optional<DWORD>(0));

    EXPECT_EQ(fileBytes(installed), next);
    EXPECT_TRUE(writable(installed));
}

// The six entries, the Cyrillic names and "ДА" in UTF-8.
const std::string Utf8Settings =
    "\xD0\x97\xD0\xB0\xD0\xB3\xD0\xBE\xD0\xBB\xD0\xBE\xD0\xB2\xD0\xBE\xD0\xBA \xD0\xB0\xD0\xBA\xD1\x82\xD0\xB8\xD0"
    "\xB2\xD0\xB8\xD0\xB7\xD0\xB8\xD1\x80\xD1\x83\xD0\xB5\xD0\xBC\xD0\xBE\xD0\xB3\xD0\xBE \xD0\xBF\xD1\x80\xD0\xB8"
    "\xD0\xBB\xD0\xBE\xD0\xB6\xD0\xB5\xD0\xBD\xD0\xB8\xD1\x8F=scan receiver\r\n"
    "\xD0\x90\xD0\xBA\xD1\x82\xD0\xB8\xD0\xB2\xD0\xB8\xD0\xB7\xD0\xB8\xD1\x80\xD0\xBE\xD0\xB2\xD0\xB0\xD1\x82\xD1"
    "\x8C \xD0\xBF\xD1\x80\xD0\xB8\xD0\xBB\xD0\xBE\xD0\xB6\xD0\xB5\xD0\xBD\xD0\xB8\xD0\xB5=\xD0\x94\xD0\x90\r\n"
    "\xD0\x9C\xD0\xB0\xD0\xBA\xD1\x81\xD0\xB8\xD0\xBC\xD0\xB8\xD0\xB7\xD0\xB8\xD1\x80\xD0\xBE\xD0\xB2\xD0\xB0\xD1"
    "\x82\xD1\x8C \xD0\xBF\xD1\x80\xD0\xB8\xD0\xBB\xD0\xBE\xD0\xB6\xD0\xB5\xD0\xBD\xD0\xB8\xD0\xB5=\xD0\x94\xD0\x90\r\n"
    "ComPort=COM7\r\n"
    "BaudRate=9600\r\n"
    "\xD0\x97\xD0\xB0\xD0\xB4\xD0\xB5\xD1\x80\xD0\xB6\xD0\xBA\xD0\xB0=35\r\n";

struct Utf8Case {
    const char* name;
    std::string bytes;
};

void PrintTo(const Utf8Case& c, std::ostream* os) { *os << c.name; }

class PrmUtf8 : public PrmCopy, public ::testing::WithParamInterface<Utf8Case> {};

TEST_P(PrmUtf8, GivesTheInstalledCopyItsSettings)
{
    ASSERT_EQ(install(L"/S " + tillPrm(GetParam().bytes)), std::optional<DWORD>(0));
    EXPECT_EQ(fileBytes(defaultFolder + L"\\Tavrino.prm"), GetParam().bytes) << "copied as it is";

    HWND form = connectedForm(defaultFolder);
    ASSERT_NE(form, nullptr);
    expectTillSettingsShown(form, true, "35");
    expectRelaysAScan();
}

INSTANTIATE_TEST_SUITE_P(Files, PrmUtf8,
                         ::testing::Values(Utf8Case{"WithByteOrderMark", "\xEF\xBB\xBF" + Utf8Settings},
                                           Utf8Case{"WithoutByteOrderMark", Utf8Settings}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
