// Reading and writing the window settings kept in "config.txt".
#include "editor/Settings.h"

#include "catalogue/ExtrasCatalogue.h"
#include "store/DataStorageUnit.h"

#include <string_view>

const char* const SettingsFileName = "config.txt";

namespace {

// An optional sign and at least one digit, nothing else, within range.
bool ParseDecimal(std::string_view text, std::int32_t& value) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-')
            return false;
    }
    return StrToInt32(text, value);
}

std::int32_t ReadBound(const TKrnDataStorage& config, std::string_view key, std::int32_t def) {
    const TKrnDataEntry* entry = config.GetEntry(key);
    std::int32_t value = def;
    if (entry && !ParseDecimal(entry->Value, value))
        value = def;
    return value;
}

} // namespace

TWindowSettings ReadWindowSettings(const TKrnDataStorage& config) {
    TWindowSettings s;
    s.Left = ReadBound(config, "WindowLeft", 10);
    s.Top = ReadBound(config, "WindowTop", 10);
    s.Width = ReadBound(config, "WindowWidth", 600);
    s.Height = ReadBound(config, "WindowHeight", 400);
    s.Maximized = config.GetValue("WindowMaximized", "No") == "Yes";
    s.TitlePrefix = config.GetValue("TitlePrefix");
    return s;
}

void WriteWindowSettings(TKrnDataStorage& config, const TWindowState& state) {
    config.SetValue("WindowLeft", std::to_string(state.Left));
    config.SetValue("WindowTop", std::to_string(state.Top));
    config.SetValue("WindowWidth", std::to_string(state.Width));
    config.SetValue("WindowHeight", std::to_string(state.Height));
    config.SetValue("WindowMaximized", state.Maximized ? "Yes" : "No");
    config.SetValue("PageListWidth", std::to_string(state.PageListWidth));
}

std::string MainWindowCaption(const std::string& titlePrefix) {
    return titlePrefix + "Kestrune Weftora";
}
