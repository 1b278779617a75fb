// The settings file "config.txt" as the main window reads it at start-up and
// writes it at shut-down: the window's bounds, its maximised state and a
// caption prefix. Plain rules over the store; the window applies them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TKrnDataStorage;

// The settings file, relative to the current directory.
extern const char* const SettingsFileName;

// The entries of the settings file that the program reads or writes. A file
// with none of them is not the settings file (see LoadOwnFile).
extern const std::string_view kSettingsKeys[7];

// What start-up takes from the settings.
struct TWindowSettings {
    std::int32_t Left = 10;
    std::int32_t Top = 10;
    std::int32_t Width = 600;
    std::int32_t Height = 400;
    bool Maximized = false; // only the exact value "Yes" gives true
    std::string TitlePrefix;
};

// Reads WindowLeft, WindowTop, WindowWidth, WindowHeight, WindowMaximized and
// TitlePrefix from the root. A missing key, or a bound that is not an optional
// sign followed by digits within the 32-bit signed range, gives the default.
TWindowSettings ReadWindowSettings(const TKrnDataStorage& config);

// One screen's area free for windows, in desktop coordinates.
struct TScreenArea {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
};

// The bounds start-up applies, for a desktop of `screens` (the primary one
// first). Bounds that can be shown stay as written, also when part of the
// window lies off every screen. A width or height beyond the desktop (the
// rectangle around all screens) is cut to it; a window that would show on no
// screen at all is moved the shortest way onto the primary one. Without
// screens the bounds stay as they are.
TWindowSettings FitWindowBounds(TWindowSettings settings, const std::vector<TScreenArea>& screens);

// What shut-down writes: the normal bounds, even when maximised.
struct TWindowState {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    bool Maximized = false;
    std::int32_t PageListWidth = 0;
};

// Sets WindowLeft, WindowTop, WindowWidth, WindowHeight, WindowMaximized
// ("Yes" or "No") and PageListWidth, in this order: keys already present keep
// their places, the others are appended; every other entry is left alone.
void WriteWindowSettings(TKrnDataStorage& config, const TWindowState& state);

// The main window's caption: the prefix joined directly to the program name.
std::string MainWindowCaption(const std::string& titlePrefix);
