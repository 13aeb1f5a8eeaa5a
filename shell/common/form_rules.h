#pragma once
// What the settings window does with the settings file, the same in every
// shell: load it into the controls and connect at start, and save what the
// controls hold.
#include "platform/files.h"
#include "relay/live_settings.h"
#include "settings/settings_file.h"
#include <exception>
#include <functional>

namespace shell {

// The window's controls as loading and saving see them, and the transfer
// mode, which no control holds: the file's entry is kept here as loaded.
class SettingsForm : public relay::LiveSettings {
public:
    virtual void showLoaded(const settings::LoadedSettings& loaded) = 0;

    bool textMode() const override { return mode_ == settings::TransferMode::Characters; }
    settings::TransferMode transferMode() const { return mode_; }
    void keepTransferMode(settings::TransferMode mode) { mode_ = mode; }

private:
    settings::TransferMode mode_ = settings::TransferMode::KeysUnwritten;
};

// Windows-1251: the status line's text, before the first scan, of a window
// whose file switched the text mode on; empty otherwise.
std::string statusAfterLoad(const settings::LoadedSettings& loaded);

// The settings file into the controls, then the connect button's click. A
// file that cannot be read is reported, and the port stays closed.
void loadThenConnect(SettingsForm& form, const platform::FileAccess& files,
                     const std::function<void()>& connect,
                     const std::function<void(const std::exception&)>& report);

// The name of a port that stays the same when its device is plugged in
// again (on Linux its /dev/serial/by-id name); empty when it has none.
using StablePortName = std::function<std::string(const std::string& portText)>;

// Writes what the controls hold now, the port under its stable name when it
// has one, and the transfer mode as it was loaded; errors propagate as platform::FileError.
void saveForm(const SettingsForm& form, platform::FileAccess& files, const StablePortName& stableName = {});

} // namespace shell
