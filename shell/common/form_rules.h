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

// The window's controls as loading and saving see them.
class SettingsForm : public relay::LiveSettings {
public:
    virtual void showLoaded(const settings::LoadedSettings& loaded) = 0;
};

// The settings file into the controls, then the connect button's click. A
// file that cannot be read is reported, and the port stays closed.
void loadThenConnect(SettingsForm& form, const platform::FileAccess& files,
                     const std::function<void()>& connect,
                     const std::function<void(const std::exception&)>& report);

// Writes what the controls hold now; errors propagate as platform::FileError.
void saveForm(const relay::LiveSettings& form, platform::FileAccess& files);

} // namespace shell
