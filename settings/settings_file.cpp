#include "settings/settings_file.h"
#include "text/cp1251_case.h"
#include "settings/file_encoding.h"
#include "settings/integer_text.h"
#include "settings/name_value_lines.h"
#include <algorithm>

namespace settings {

namespace {

// "Заголовок активизируемого приложения"
constexpr char TitleName[] = "\xC7\xE0\xE3\xEE\xEB\xEE\xE2\xEE\xEA \xE0\xEA\xF2\xE8\xE2\xE8\xE7\xE8"
                             "\xF0\xF3\xE5\xEC\xEE\xE3\xEE \xEF\xF0\xE8\xEB\xEE\xE6\xE5\xED\xE8\xFF";
// "Активизировать приложение"
constexpr char ActivateName[] =
    "\xC0\xEA\xF2\xE8\xE2\xE8\xE7\xE8\xF0\xEE\xE2\xE0\xF2\xFC \xEF\xF0\xE8\xEB\xEE\xE6\xE5\xED\xE8\xE5";
// "Максимизировать приложение" (not the caption of its check box)
constexpr char MaximizeName[] =
    "\xCC\xE0\xEA\xF1\xE8\xEC\xE8\xE7\xE8\xF0\xEE\xE2\xE0\xF2\xFC \xEF\xF0\xE8\xEB\xEE\xE6\xE5\xED\xE8\xE5";
constexpr char PortName[] = "ComPort";
constexpr char BaudName[] = "BaudRate";
// "Задержка"
constexpr char DelayName[] = "\xC7\xE0\xE4\xE5\xF0\xE6\xEA\xE0";
// "Режим передачи"
constexpr char ModeName[] = "\xD0\xE5\xE6\xE8\xEC \xEF\xE5\xF0\xE5\xE4\xE0\xF7\xE8";
// "Символы", "СИМВОЛЫ" and "Клавиши"
constexpr char CharactersValue[] = "\xD1\xE8\xEC\xE2\xEE\xEB\xFB";
constexpr char CharactersMarker[] = "\xD1\xC8\xCC\xC2\xCE\xCB\xDB";
constexpr char KeysValue[] = "\xCA\xEB\xE0\xE2\xE8\xF8\xE8";
// "ДА"
constexpr char YesMarker[] = "\xC4\xC0";

constexpr char LineEnd[] = "\r\n";

bool isYes(const std::string& value)
{
    return text::toUpperCp1251(value) == YesMarker;
}

TransferMode modeOf(const std::string& value)
{
    if (value.empty()) return TransferMode::KeysUnwritten;
    return text::toUpperCp1251(value) == CharactersMarker ? TransferMode::Characters : TransferMode::Keys;
}

const char* modeText(TransferMode mode)
{
    switch (mode) {
    case TransferMode::Characters: return CharactersValue;
    case TransferMode::Keys: return KeysValue;
    case TransferMode::KeysUnwritten: break;
    }
    return "";
}

int findItem(const std::vector<std::string>& items, const std::string& value)
{
    if (value.empty()) return -1;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (text::equalIgnoringCaseCp1251(items[i], value)) return static_cast<int>(i);
    return -1;
}

void appendLine(std::string& content, const char* name, const std::string& value)
{
    if (value.empty()) return;
    content += name;
    content += '=';
    content += value;
    content += LineEnd;
}

} // namespace

const std::vector<std::string>& portItems()
{
    static const std::vector<std::string> items = [] {
        std::vector<std::string> ports;
        for (int i = 1; i <= 32; ++i) ports.push_back("COM" + std::to_string(i));
        return ports;
    }();
    return items;
}

const std::vector<std::string>& baudItems()
{
    static const std::vector<std::string> items = {"2400",  "4800",  "9600",  "14400",  "19200",
                                                   "38400", "56000", "57600", "115200", "256000"};
    return items;
}

LoadedSettings parseSettings(const std::string& fileContent)
{
    const std::vector<std::string> lines = splitLines(fileTextAsCp1251(fileContent));
    LoadedSettings loaded;
    loaded.title = findValue(lines, TitleName);
    loaded.activate = isYes(findValue(lines, ActivateName));
    loaded.maximize = isYes(findValue(lines, MaximizeName));
    loaded.port = findValue(lines, PortName);
    loaded.portIndex = findItem(portItems(), loaded.port);
    loaded.baudIndex = findItem(baudItems(), findValue(lines, BaudName));
    const int delay = readInteger(findValue(lines, DelayName)).value_or(DefaultDelay);
    loaded.delay = std::clamp(delay, MinDelay, MaxDelay);
    loaded.mode = modeOf(findValue(lines, ModeName));
    return loaded;
}

std::string formatSettings(const SettingsValues& values)
{
    std::string content;
    appendLine(content, TitleName, values.title);
    appendLine(content, ActivateName, values.activate ? YesMarker : "");
    appendLine(content, MaximizeName, values.maximize ? YesMarker : "");
    appendLine(content, PortName, values.port);
    appendLine(content, BaudName, values.baud);
    appendLine(content, DelayName, std::to_string(values.delay));
    appendLine(content, ModeName, modeText(values.mode));
    return content;
}

LoadedSettings loadSettings(const platform::FileAccess& files)
{
    const platform::Path path = files.settingsFilePath(platform::asciiPath(SettingsFileName));
    if (!files.fileExists(path)) return parseSettings({});
    return parseSettings(files.readWholeFile(path));
}

void saveSettings(platform::FileAccess& files, const SettingsValues& values)
{
    files.replaceWholeFile(files.settingsFilePath(platform::asciiPath(SettingsFileName)), formatSettings(values));
}

} // namespace settings
