// Any file content: the reader must not crash or hang, and what a load gives
// must come back unchanged from saving it and loading again.
#include "settings/settings_file.h"
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

std::string itemText(const std::vector<std::string>& items, int index)
{
    return index < 0 ? std::string() : items.at(static_cast<std::size_t>(index));
}

template <typename T> void expectSame(const char* field, const T& first, const T& second)
{
    if (first == second) return;
    std::fprintf(stderr, "settings field '%s' changed after save and load\n", field);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string content(reinterpret_cast<const char*>(data), size);
    const settings::LoadedSettings first = settings::parseSettings(content);

    const settings::SettingsValues values{first.title,
                                          first.activate,
                                          first.maximize,
                                          itemText(settings::portItems(), first.portIndex),
                                          itemText(settings::baudItems(), first.baudIndex),
                                          first.delay};
    const settings::LoadedSettings second = settings::parseSettings(settings::formatSettings(values));

    expectSame("title", first.title, second.title);
    expectSame("activate", first.activate, second.activate);
    expectSame("maximize", first.maximize, second.maximize);
    expectSame("port", first.portIndex, second.portIndex);
    expectSame("baud", first.baudIndex, second.baudIndex);
    expectSame("delay", first.delay, second.delay);
    return 0;
}
