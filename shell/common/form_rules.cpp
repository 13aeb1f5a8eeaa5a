#include "shell/common/form_rules.h"

namespace shell {

void loadThenConnect(SettingsForm& form, const platform::FileAccess& files,
                     const std::function<void()>& connect,
                     const std::function<void(const std::exception&)>& report)
{
    try {
        form.showLoaded(settings::loadSettings(files));
    } catch (const std::exception& error) {
        report(error);
        return;
    }
    connect();
}

void saveForm(const relay::LiveSettings& form, platform::FileAccess& files, const StablePortName& stableName)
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
    settings::saveSettings(files, values);
}

} // namespace shell
