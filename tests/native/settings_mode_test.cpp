// The seventh entry of the settings file, the transfer mode: read as the
// others are, and kept by a save exactly as it was found.
#include "settings/settings_file.h"
#include "shell/common/form_rules.h"
#include "tests/native/fakes.h"
#include <gtest/gtest.h>
#include <map>

namespace {

using settings::TransferMode;

// "Режим передачи"
const std::string Mode = "\xD0\xE5\xE6\xE8\xEC \xEF\xE5\xF0\xE5\xE4\xE0\xF7\xE8";
// "Символы", "Клавиши"
const std::string Characters = "\xD1\xE8\xEC\xE2\xEE\xEB\xFB";
const std::string Keys = "\xCA\xEB\xE0\xE2\xE8\xF8\xE8";
// "ComPort=COM3", "Задержка=30": what a save writes besides the mode here.
const std::string TwoLines = "ComPort=COM3\r\n\xC7\xE0\xE4\xE5\xF0\xE6\xEA\xE0=30\r\n";

class Files final : public platform::FileAccess {
public:
    std::map<platform::Path, std::string> files;

    platform::Path pathBesideExecutable(const platform::Path& fileName) const override { return "/t/" + fileName; }
    bool fileExists(const platform::Path& path) const override { return files.count(path) != 0; }
    std::string readWholeFile(const platform::Path& path) const override { return files.at(path); }
    void replaceWholeFile(const platform::Path& path, const std::string& content) override { files[path] = content; }
};

class Form final : public shell::SettingsForm {
public:
    bool activateWindow() const override { return false; }
    std::string targetTitle() const override { return {}; }
    bool maximizeWindow() const override { return false; }
    std::string portText() const override { return "COM3"; }
    std::string baudText() const override { return {}; }
    int delay() const override { return 30; }
    void showLoaded(const settings::LoadedSettings&) override {}
};

struct Row {
    const char* name;
    std::string entry; // the mode's line, if any
    bool textMode;
    std::string savedEntry; // the mode's line a save writes
};

void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

class ModeEntry : public ::testing::TestWithParam<Row> {};

// Loaded, the window's text mode follows the entry; saved, the entry stays.
TEST_P(ModeEntry, IsReadAndKeptBySave)
{
    const Row& row = GetParam();
    Files files;
    files.files["/t/Tavrino.prm"] = TwoLines + row.entry;
    Form form;
    shell::loadThenConnect(form, files, [] {}, [](const std::exception& e) { FAIL() << e.what(); });
    EXPECT_EQ(form.textMode(), row.textMode);

    shell::saveForm(form, files);
    EXPECT_EQ(files.files["/t/Tavrino.prm"], TwoLines + row.savedEntry);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ModeEntry,
    ::testing::Values(Row{"NoEntry", "", false, ""},
                      Row{"Characters", Mode + "=" + Characters + "\r\n", true, Mode + "=" + Characters + "\r\n"},
                      Row{"CharactersInLowerCase", Mode + "=\xF1\xE8\xEC\xE2\xEE\xEB\xFB\r\n", true,
                          Mode + "=" + Characters + "\r\n"},
                      // "РЕЖИМ ПЕРЕДАЧИ=СИМВОЛЫ"
                      Row{"NameAndValueInCapitals",
                          "\xD0\xC5\xC6\xC8\xCC \xCF\xC5\xD0\xC5\xC4\xC0\xD7\xC8=\xD1\xC8\xCC\xC2\xCE\xCB\xDB", true,
                          Mode + "=" + Characters + "\r\n"},
                      Row{"Keys", Mode + "=" + Keys + "\r\n", false, Mode + "=" + Keys + "\r\n"},
                      // "Буквы"
                      Row{"AnotherWordIsKeys", Mode + "=\xC1\xF3\xEA\xE2\xFB\r\n", false, Mode + "=" + Keys + "\r\n"},
                      Row{"LatinLookalikeIsKeys", Mode + "=C\xE8\xEC\xE2o\xEB\xFB\r\n", false, Mode + "=" + Keys + "\r\n"},
                      Row{"CharactersWithASpaceIsKeys", Mode + "=" + Characters + " \r\n", false,
                          Mode + "=" + Keys + "\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// A shop that never heard of the mode: its file comes back as it was.
TEST(TransferModeEntry, AFileWithoutItStaysByteForByte)
{
    // "Заголовок активизируемого приложения=Касса", "Активизировать приложение=ДА",
    // "Максимизировать приложение=ДА", the port, the rate, "Задержка=50".
    const std::string file =
        "\xC7\xE0\xE3\xEE\xEB\xEE\xE2\xEE\xEA \xE0\xEA\xF2\xE8\xE2\xE8\xE7\xE8\xF0\xF3\xE5\xEC\xEE\xE3\xEE "
        "\xEF\xF0\xE8\xEB\xEE\xE6\xE5\xED\xE8\xFF=\xCA\xE0\xF1\xF1\xE0\r\n"
        "\xC0\xEA\xF2\xE8\xE2\xE8\xE7\xE8\xF0\xEE\xE2\xE0\xF2\xFC \xEF\xF0\xE8\xEB\xEE\xE6\xE5\xED\xE8\xE5=\xC4\xC0\r\n"
        "\xCC\xE0\xEA\xF1\xE8\xEC\xE8\xE7\xE8\xF0\xEE\xE2\xE0\xF2\xFC \xEF\xF0\xE8\xEB\xEE\xE6\xE5\xED\xE8\xE5=\xC4\xC0\r\n"
        "ComPort=COM3\r\nBaudRate=9600\r\n\xC7\xE0\xE4\xE5\xF0\xE6\xEA\xE0=50\r\n";
    const settings::LoadedSettings loaded = settings::parseSettings(file);
    EXPECT_EQ(loaded.mode, TransferMode::KeysUnwritten);
    settings::SettingsValues values{loaded.title, loaded.activate, loaded.maximize, "COM3", "9600", loaded.delay,
                                    loaded.mode};
    EXPECT_EQ(settings::formatSettings(values), file);
}

// The entry comes last, after the delay, so older readers never meet it
// before the entries they know.
TEST(TransferModeEntry, IsWrittenAsTheSeventhLine)
{
    settings::SettingsValues values;
    values.port = "COM1";
    values.mode = TransferMode::Characters;
    EXPECT_EQ(settings::formatSettings(values),
              "ComPort=COM1\r\n\xC7\xE0\xE4\xE5\xF0\xE6\xEA\xE0=30\r\n" + Mode + "=" + Characters + "\r\n");
}

// "Режим передачи: символы" on the status line of a window whose file
// switched the text mode on; nothing otherwise.
TEST(TransferModeEntry, TheStatusLineSaysTheTextModeIsOn)
{
    settings::LoadedSettings loaded;
    EXPECT_EQ(shell::statusAfterLoad(loaded), "");
    loaded.mode = TransferMode::Keys;
    EXPECT_EQ(shell::statusAfterLoad(loaded), "");
    loaded.mode = TransferMode::Characters;
    EXPECT_EQ(shell::statusAfterLoad(loaded),
              "\xD0\xE5\xE6\xE8\xEC \xEF\xE5\xF0\xE5\xE4\xE0\xF7\xE8: \xF1\xE8\xEC\xE2\xEE\xEB\xFB");
}

} // namespace
