#include "shell/common/form_rules.h"

namespace shell {

void loadThenConnect(SettingsForm& form, const platform::FileAccess& files,
                     const std::function<void()>& connect,
                     const std::function<void(const std::exception&)>& report)
{
    try {
        const settings::LoadedSettings loaded = settings::loadSettings(files);
        form.keepTransferMode(loaded.mode);
        form.showLoaded(loaded);
    } catch (const std::exception& error) {
        report(error);
        return;
    }
    connect();
}

std::string statusAfterLoad(const settings::LoadedSettings& loaded)
{
    // "Режим передачи: символы"
    if (loaded.mode == settings::TransferMode::Characters)
        return "\xD0\xE5\xE6\xE8\xEC \xEF\xE5\xF0\xE5\xE4\xE0\xF7\xE8: \xF1\xE8\xEC\xE2\xEE\xEB\xFB";
    return {};
}

void saveForm(const SettingsForm& form, platform::FileAccess& files, const StablePortName& stableName)
{
    settings::SettingsValues values;
    values.title = form.targetTitle();
    values.activate = form.activateWindow();
    values.maximize = form.maximizeWindow();
    values.port = form.portText();
    if (const std::string stable = stableName ? stableName(values.port) : std::string(); !stable.empty())
        values.port = stable;
    values.baud = form.baudText();
    values.delay = form.delay();
    values.mode = form.transferMode();
    settings::saveSettings(files, values);
}

} // namespace shell
