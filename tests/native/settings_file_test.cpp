// Reading and writing the six settings, and load/save through the file seam.
#include "settings/settings_file.h"
#include <gtest/gtest.h>
#include <map>
#include <optional>

namespace {

using settings::LoadedSettings;
using settings::SettingsValues;

// The entry names, written out here on purpose rather than taken from the code.
// "Заголовок активизируемого приложения"
const std::string Title = "\xC7\xE0\xE3\xEE\xEB\xEE\xE2\xEE\xEA \xE0\xEA\xF2\xE8\xE2\xE8\xE7\xE8"
                          "\xF0\xF3\xE5\xEC\xEE\xE3\xEE \xEF\xF0\xE8\xEB\xEE\xE6\xE5\xED\xE8\xFF";
// "Активизировать приложение"
const std::string Activate =
    "\xC0\xEA\xF2\xE8\xE2\xE8\xE7\xE8\xF0\xEE\xE2\xE0\xF2\xFC \xEF\xF0\xE8\xEB\xEE\xE6\xE5\xED\xE8\xE5";
// "Максимизировать приложение"
const std::string Maximize =
    "\xCC\xE0\xEA\xF1\xE8\xEC\xE8\xE7\xE8\xF0\xEE\xE2\xE0\xF2\xFC \xEF\xF0\xE8\xEB\xEE\xE6\xE5\xED\xE8\xE5";
const std::string Delay = "\xC7\xE0\xE4\xE5\xF0\xE6\xEA\xE0"; // "Задержка"
const std::string Yes = "\xC4\xC0";                            // "ДА"

std::string crlfLines(std::initializer_list<std::string> lines)
{
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

LoadedSettings loaded(std::string title, bool activate, bool maximize, int port, int baud, int delay)
{
    return {std::move(title), activate, maximize, port, {}, baud, delay};
}

const LoadedSettings Defaults{};

// The six entries in UTF-8, title "Касса №1".
const std::string Utf8Title = // "Заголовок активизируемого приложения"
    "\xD0\x97\xD0\xB0\xD0\xB3\xD0\xBE\xD0\xBB\xD0\xBE\xD0\xB2\xD0\xBE\xD0\xBA \xD0\xB0\xD0\xBA\xD1\x82\xD0\xB8\xD0\xB2"
    "\xD0\xB8\xD0\xB7\xD0\xB8\xD1\x80\xD1\x83\xD0\xB5\xD0\xBC\xD0\xBE\xD0\xB3\xD0\xBE \xD0\xBF\xD1\x80\xD0\xB8\xD0\xBB"
    "\xD0\xBE\xD0\xB6\xD0\xB5\xD0\xBD\xD0\xB8\xD1\x8F";
const std::string Utf8AllSix = crlfLines({
    Utf8Title + "=\xD0\x9A\xD0\xB0\xD1\x81\xD1\x81\xD0\xB0 \xE2\x84\x96" "1",
    // "Активизировать приложение=да"
    "\xD0\x90\xD0\xBA\xD1\x82\xD0\xB8\xD0\xB2\xD0\xB8\xD0\xB7\xD0\xB8\xD1\x80\xD0\xBE\xD0\xB2\xD0\xB0\xD1\x82\xD1\x8C "
    "\xD0\xBF\xD1\x80\xD0\xB8\xD0\xBB\xD0\xBE\xD0\xB6\xD0\xB5\xD0\xBD\xD0\xB8\xD0\xB5=\xD0\xB4\xD0\xB0",
    // "Максимизировать приложение=ДА"
    "\xD0\x9C\xD0\xB0\xD0\xBA\xD1\x81\xD0\xB8\xD0\xBC\xD0\xB8\xD0\xB7\xD0\xB8\xD1\x80\xD0\xBE\xD0\xB2\xD0\xB0\xD1\x82\xD1\x8C "
    "\xD0\xBF\xD1\x80\xD0\xB8\xD0\xBB\xD0\xBE\xD0\xB6\xD0\xB5\xD0\xBD\xD0\xB8\xD0\xB5=\xD0\x94\xD0\x90",
    "ComPort=COM3", "BaudRate=9600",
    "\xD0\x97\xD0\xB0\xD0\xB4\xD0\xB5\xD1\x80\xD0\xB6\xD0\xBA\xD0\xB0=50", // "Задержка=50"
});

struct ParseCase {
    const char* name;
    std::string content;
    LoadedSettings expected;
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class Parse : public ::testing::TestWithParam<ParseCase> {};

// The port as written is checked on its own below.
LoadedSettings withoutPortText(LoadedSettings settings)
{
    settings.port.clear();
    return settings;
}

TEST_P(Parse, GivesTheSixValues)
{
    EXPECT_EQ(withoutPortText(settings::parseSettings(GetParam().content)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Parse,
    ::testing::Values(
        ParseCase{"EmptyFile", "", Defaults},
        ParseCase{"OnlyABadDelay", crlfLines({Delay + "=abc"}), Defaults},
        ParseCase{"DelayBelowRange", Delay + "=5", loaded("", false, false, -1, -1, 10)},
        ParseCase{"DelayAboveRange", Delay + "=500", loaded("", false, false, -1, -1, 200)},
        ParseCase{"NegativeDelay", Delay + "=-1", loaded("", false, false, -1, -1, 10)},
        ParseCase{"DelayAfterASpace", Delay + "= 50", loaded("", false, false, -1, -1, 50)},
        ParseCase{"DelayBeforeASpace", Delay + "=50 ", Defaults},
        ParseCase{"HexDelay", Delay + "=$64", loaded("", false, false, -1, -1, 100)},
        ParseCase{"MostNegativeDelay", Delay + "=-2147483648", loaded("", false, false, -1, -1, 10)},
        ParseCase{"DelayNameInCapitals", "\xC7\xC0\xC4\xC5\xD0\xC6\xCA\xC0=77", // "ЗАДЕРЖКА"
                  loaded("", false, false, -1, -1, 77)},
        ParseCase{"YesInLowerCase", Activate + "=\xE4\xE0", // "да"
                  loaded("", true, false, -1, -1, 30)},
        ParseCase{"YesMixedCaseAndLowerCaseName",
                  "\xE0\xEA\xF2\xE8\xE2\xE8\xE7\xE8\xF0\xEE\xE2\xE0\xF2\xFC \xEF\xF0\xE8\xEB\xEE\xE6"
                  "\xE5\xED\xE8\xE5=\xC4\xE0", // "активизировать приложение=Да"
                  loaded("", true, false, -1, -1, 30)},
        ParseCase{"LatinLookalikeIsNotYes", Activate + "=DA", Defaults},
        ParseCase{"YesWithASpaceIsNotYes", Activate + "=" + Yes + " ", Defaults},
        ParseCase{"MaximizeByItsEntryName", Maximize + "=" + Yes, loaded("", false, true, -1, -1, 30)},
        // "Максимизировать при передаче" is the check box's caption, not the entry
        ParseCase{"MaximizeCaptionIsNoEntry",
                  "\xCC\xE0\xEA\xF1\xE8\xEC\xE8\xE7\xE8\xF0\xEE\xE2\xE0\xF2\xFC \xEF\xF0\xE8 "
                  "\xEF\xE5\xF0\xE5\xE4\xE0\xF7\xE5=" + Yes,
                  Defaults},
        ParseCase{"PortInLowerCase", "ComPort=com3", loaded("", false, false, 2, -1, 30)},
        ParseCase{"PortNameInCapitals", "COMPORT=COM32", loaded("", false, false, 31, -1, 30)},
        ParseCase{"UnknownPort", "ComPort=COM33", Defaults},
        ParseCase{"PortWithASpace", "ComPort=COM3 ", Defaults},
        ParseCase{"Baud", "BaudRate=256000", loaded("", false, false, -1, 9, 30)},
        ParseCase{"BaudIsTextNotNumber", "BaudRate=09600", Defaults},
        ParseCase{"TitleHoldingEquals", Title + "=a=b", loaded("a=b", false, false, -1, -1, 30)},
        ParseCase{"TitleUntrimmed", Title + "=  x\t", loaded("  x\t", false, false, -1, -1, 30)},
        ParseCase{"FirstOfRepeatedNamesCounts", crlfLines({"ComPort=COM1", "ComPort=COM2"}),
                  loaded("", false, false, 0, -1, 30)},
        ParseCase{"UnknownNamesAndLinesWithoutEqualsIgnored",
                  crlfLines({"junk", "Other=1", "ComPort", "BaudRate=9600"}),
                  loaded("", false, false, -1, 2, 30)},
        ParseCase{"LoneLineEndsAndNoLastEnd", "ComPort=COM5\rBaudRate=4800\n" + Delay + "=15",
                  loaded("", false, false, 4, 1, 15)},
        ParseCase{"NulHidesTheRest", std::string("ComPort=COM5\r\n\0BaudRate=4800\r\n", 30),
                  loaded("", false, false, 4, -1, 30)},
        // Saved by Notepad as UTF-8, with and without the byte-order mark.
        ParseCase{"Utf8WithByteOrderMark", "\xEF\xBB\xBF" + Utf8AllSix, loaded("\xCA\xE0\xF1\xF1\xE0 \xB9" "1", true, true, 2, 2, 50)},
        ParseCase{"Utf8WithoutByteOrderMark", Utf8AllSix, loaded("\xCA\xE0\xF1\xF1\xE0 \xB9" "1", true, true, 2, 2, 50)},
        // "Kasse Ü ✓": the two letters Windows-1251 lacks become "?"
        ParseCase{"Utf8TitleOutsideTheCodePage", crlfLines({Utf8Title + "=Kasse \xC3\x9C \xE2\x9C\x93"}),
                  loaded("Kasse ? ?", false, false, -1, -1, 30)},
        ParseCase{"ByteOrderMarkBeforeAscii", "\xEF\xBB\xBF" "ComPort=COM4", loaded("", false, false, 3, -1, 30)},
        // "Ёжик"; its first two bytes, A8 E6, are no UTF-8 sequence
        ParseCase{"Cp1251FileStaysCp1251", crlfLines({Title + "=\xA8\xE6\xE8\xEA", Activate + "=" + Yes}),
                  loaded("\xA8\xE6\xE8\xEA", true, false, -1, -1, 30)},
        ParseCase{"AllSix",
                  crlfLines({Title + "=Notepad", Activate + "=" + Yes, Maximize + "=" + Yes,
                             "ComPort=COM3", "BaudRate=9600", Delay + "=50"}),
                  loaded("Notepad", true, true, 2, 2, 50)}));

struct FormatCase {
    const char* name;
    SettingsValues values;
    std::string content;
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class Format : public ::testing::TestWithParam<FormatCase> {};

TEST_P(Format, WritesTheLines)
{
    EXPECT_EQ(settings::formatSettings(GetParam().values), GetParam().content);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Format,
    ::testing::Values(
        FormatCase{"NothingSetGivesOnlyTheDelay", {}, crlfLines({Delay + "=30"})},
        FormatCase{"EverythingInTableOrder",
                   {" Notepad ", true, true, "COM3", "9600", 200},
                   crlfLines({Title + "= Notepad ", Activate + "=" + Yes, Maximize + "=" + Yes,
                              "ComPort=COM3", "BaudRate=9600", Delay + "=200"})},
        FormatCase{"ClearedOptionsLeaveTheirLinesOut",
                   {"", false, true, "", "115200", 10},
                   crlfLines({Maximize + "=" + Yes, "BaudRate=115200", Delay + "=10"})}));

// A list that is not fixed (device paths) takes the port as the file has it.
struct PortTextCase {
    const char* name;
    std::string content;
    std::string expected;
};

class PortText : public ::testing::TestWithParam<PortTextCase> {};

TEST_P(PortText, IsKeptAsWritten)
{
    EXPECT_EQ(settings::parseSettings(GetParam().content).port, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PortText,
    ::testing::Values(PortTextCase{"DevicePath", "ComPort=/dev/serial/by-id/usb-Scan_1-if00-port0",
                                   "/dev/serial/by-id/usb-Scan_1-if00-port0"},
                      PortTextCase{"CaseAsWritten", "ComPort=com3", "com3"},
                      PortTextCase{"NoEntry", "BaudRate=9600", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A settings file in memory, beside an executable in a folder whose name
// no 8-bit code page holds whole ("José Әлия", in the file system's UTF-8).
class MemoryFiles final : public platform::FileAccess {
public:
    std::map<platform::Path, std::string> files;
    std::optional<platform::Path> failure; // thrown by the next read or write

    platform::Path pathBesideExecutable(const platform::Path& fileName) const override
    {
        return "/opt/Jos\xC3\xA9 \xD3\x98\xD0\xBB\xD0\xB8\xD1\x8F/" + fileName;
    }
    bool fileExists(const platform::Path& path) const override { return files.count(path) != 0; }
    std::string readWholeFile(const platform::Path& path) const override
    {
        if (failure) throw platform::FileError(*failure);
        return files.at(path);
    }
    void replaceWholeFile(const platform::Path& path, const std::string& content) override
    {
        if (failure) throw platform::FileError(*failure);
        files[path] = content;
    }
};

const platform::Path SettingsPath = "/opt/Jos\xC3\xA9 \xD3\x98\xD0\xBB\xD0\xB8\xD1\x8F/Tavrino.prm";

TEST(LoadSettings, MissingFileGivesDefaultsWithoutReading)
{
    MemoryFiles files;
    files.failure = "must not be read";
    EXPECT_EQ(settings::loadSettings(files), Defaults);
}

TEST(LoadSettings, ReadsTheFileBesideTheExecutable)
{
    MemoryFiles files;
    files.files["Tavrino.prm"] = "ComPort=COM1";
    files.files[SettingsPath] = "ComPort=COM2";
    EXPECT_EQ(settings::loadSettings(files).portIndex, 1);
}

TEST(LoadSettings, ReadFailurePropagatesItsText)
{
    MemoryFiles files;
    files.files[SettingsPath] = "";
    files.failure = "Cannot open file \"/opt/Jos\xC3\xA9 \xD3\x98\xD0\xBB\xD0\xB8\xD1\x8F/Tavrino.prm\". Busy";
    try {
        settings::loadSettings(files);
        FAIL() << "no error";
    } catch (const platform::FileError& error) {
        EXPECT_TRUE(error.text() == *files.failure) << "the path reaches the box as it is";
    }
}

TEST(SaveSettings, ReplacesTheFileBesideTheExecutable)
{
    MemoryFiles files;
    files.files[SettingsPath] = "old";
    settings::saveSettings(files, {"", false, false, "COM7", "", 45});
    EXPECT_EQ(files.files[SettingsPath], crlfLines({"ComPort=COM7", Delay + "=45"}));
    EXPECT_EQ(files.files.size(), 1u);
}

TEST(SaveSettings, WriteFailurePropagates)
{
    MemoryFiles files;
    files.failure = "Cannot create file \"/opt/App/Tavrino.prm\". Denied";
    EXPECT_THROW(settings::saveSettings(files, {}), platform::FileError);
}

// Every byte a title can hold: all but NUL, CR and LF.
std::string everyTitleByte()
{
    std::string title;
    for (int b = 1; b < 256; ++b)
        if (b != '\r' && b != '\n') title += static_cast<char>(b);
    return title;
}

class RoundTrip : public ::testing::TestWithParam<std::string> {};

TEST_P(RoundTrip, SaveThenLoadGivesTheTitleBack)
{
    MemoryFiles files;
    settings::saveSettings(files, {GetParam(), true, false, "COM12", "57600", 123});
    LoadedSettings expected = loaded(GetParam(), true, false, 11, 7, 123);
    expected.port = "COM12";
    EXPECT_EQ(settings::loadSettings(files), expected);
}

INSTANTIATE_TEST_SUITE_P(Titles, RoundTrip,
                         ::testing::Values("=", "a=b", "=start", " padded ",
                                           "\xC1\xEB\xEE\xEA\xED\xEE\xF2 - \xC1\xE5\xE7\xFB\xEC"
                                           "\xFF\xED\xED\xFB\xE9", // "Блокнот - Безымянный"
                                           everyTitleByte()));

TEST(RoundTrip, EveryListItemAndOptionComesBack)
{
    for (int port = -1; port < static_cast<int>(settings::portItems().size()); ++port)
        for (int baud = -1; baud < static_cast<int>(settings::baudItems().size()); ++baud) {
            const bool activate = (port + baud) % 2 == 0, maximize = port % 3 == 0;
            SettingsValues values{"t", activate, maximize,
                                  port < 0 ? "" : settings::portItems()[port],
                                  baud < 0 ? "" : settings::baudItems()[baud], 10 + port + baud + 2};
            LoadedSettings expected = loaded("t", activate, maximize, port, baud, values.delay);
            expected.port = values.port;
            EXPECT_EQ(settings::parseSettings(settings::formatSettings(values)), expected);
        }
}

TEST(ListItems, AreTheWindowsLists)
{
    ASSERT_EQ(settings::portItems().size(), 32u);
    EXPECT_EQ(settings::portItems().front(), "COM1");
    EXPECT_EQ(settings::portItems()[9], "COM10");
    EXPECT_EQ(settings::portItems().back(), "COM32");
    EXPECT_EQ(settings::baudItems(),
              (std::vector<std::string>{"2400", "4800", "9600", "14400", "19200", "38400", "56000",
                                        "57600", "115200", "256000"}));
}

} // namespace
