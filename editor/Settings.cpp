// Reading and writing the window settings kept in "config.txt".
#include "editor/Settings.h"

#include "catalogue/ExtrasCatalogue.h"
#include "store/DataStorageUnit.h"

#include <algorithm>
#include <string_view>

const char* const SettingsFileName = "config.txt";

const std::string_view kSettingsKeys[7] = {"WindowLeft",   "WindowTop",       "WindowWidth",
                                           "WindowHeight", "WindowMaximized", "TitlePrefix",
                                           "PageListWidth"};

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

TWindowSettings FitWindowBounds(TWindowSettings settings, const std::vector<TScreenArea>& screens) {
    if (screens.empty())
        return settings;
    // 64-bit throughout: a left edge near the 32-bit limit plus a width
    // would overflow.
    std::int64_t left = screens.front().Left, top = screens.front().Top;
    std::int64_t right = left + screens.front().Width, bottom = top + screens.front().Height;
    for (const TScreenArea& area : screens) {
        left = std::min<std::int64_t>(left, area.Left);
        top = std::min<std::int64_t>(top, area.Top);
        right = std::max<std::int64_t>(right, std::int64_t{area.Left} + area.Width);
        bottom = std::max<std::int64_t>(bottom, std::int64_t{area.Top} + area.Height);
    }
    settings.Width =
        static_cast<std::int32_t>(std::min<std::int64_t>(settings.Width, right - left));
    settings.Height =
        static_cast<std::int32_t>(std::min<std::int64_t>(settings.Height, bottom - top));

    // A window narrower than a pixel still takes one: the platform gives it
    // its minimum size.
    const std::int64_t width = std::max(settings.Width, 1), height = std::max(settings.Height, 1);
    const auto overlaps = [&](const TScreenArea& area) {
        return settings.Left < std::int64_t{area.Left} + area.Width &&
               area.Left < settings.Left + width &&
               settings.Top < std::int64_t{area.Top} + area.Height &&
               area.Top < settings.Top + height;
    };
    if (std::any_of(screens.begin(), screens.end(), overlaps))
        return settings;
    // Onto the primary screen, as near as it fits; a window wider or taller
    // than that screen keeps its left or top edge on the screen's.
    const TScreenArea& primary = screens.front();
    const auto onto = [](std::int64_t start, std::int64_t length, std::int64_t areaStart,
                         std::int64_t areaLength) {
        return static_cast<std::int32_t>(
            std::max(areaStart, std::min(start, areaStart + areaLength - length)));
    };
    settings.Left = onto(settings.Left, width, primary.Left, primary.Width);
    settings.Top = onto(settings.Top, height, primary.Top, primary.Height);
    return settings;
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
