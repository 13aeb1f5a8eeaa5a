#pragma once
// The settings file "Tavrino.prm" beside the executable: up to seven name-value lines
// of Windows-1251 text.
#include "platform/files.h"
#include <string>
#include <vector>

namespace settings {

// The texts of the port and baud-rate lists, in their order.
const std::vector<std::string>& portItems(); // "COM1".."COM32"
const std::vector<std::string>& baudItems(); // "2400".."256000"

// How each byte reaches the window: as the key whose virtual-key code it
// is, or as the Windows-1251 character it encodes. The window has no
// control for it; the file's entry is kept as it was found, so a file
// without it stays without it.
enum class TransferMode {
    KeysUnwritten, // no entry: keys
    Keys,          // an entry that is not "Символы"
    Characters,
};

// What a save takes from the window; port and baud are the lists' texts,
// empty when nothing is chosen.
struct SettingsValues {
    std::string title;
    bool activate = false;
    bool maximize = false;
    std::string port;
    std::string baud;
    int delay = 30;
    TransferMode mode = TransferMode::KeysUnwritten;
};

// What a load gives the window; an index of -1 selects nothing.
struct LoadedSettings {
    std::string title;
    bool activate = false;
    bool maximize = false;
    int portIndex = -1;
    std::string port; // the port as the file names it, for lists that are not fixed
    int baudIndex = -1;
    int delay = 30;
    TransferMode mode = TransferMode::KeysUnwritten;
    bool operator==(const LoadedSettings&) const = default;
};

inline constexpr int MinDelay = 10;
inline constexpr int MaxDelay = 200;
inline constexpr int DefaultDelay = 30;

// fileContent: the file's bytes, in Windows-1251 or as UTF-8 from Notepad.
LoadedSettings parseSettings(const std::string& fileContent);
std::string formatSettings(const SettingsValues& values);

inline constexpr char SettingsFileName[] = "Tavrino.prm";

// A missing file (or a directory of that name) loads as an empty one; read
// errors propagate as platform::FileError.
LoadedSettings loadSettings(const platform::FileAccess& files);
// Replaces the whole file; errors propagate as platform::FileError.
void saveSettings(platform::FileAccess& files, const SettingsValues& values);

} // namespace settings
