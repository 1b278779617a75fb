// The installed themes as data: a theme is a folder directly below "themes\"
// holding "info.txt" (Title, Info, Files), three template files, "shot.jpg"
// and optionally a files folder. The theme chooser scans them each time it
// opens and preselects the site's theme; nothing here needs a window.
#pragma once

#include "editor/SiteModel.h"

#include <string>
#include <string_view>
#include <vector>

// The title of the built-in theme, also the last entry of the chooser's list.
extern const std::string DefaultThemeTitle;

// Reads one file of a theme: every line followed by CR LF (lines may end with
// CR, LF or CR LF; a Ctrl-Z where a line would begin ends the text). A file
// that cannot be opened gives "Error opening " + path. Throws kw::IoError on
// a read error after opening.
std::string ReadThemeFile(std::string_view path);

// The record of the theme in "themes\" + folder + "\". Its files folder is
// the description's Files when that is one folder name, and only when the
// theme folder's own name is one too, so that FilesPath always stays one
// folder below the theme below "themes\".
TThemeInfo ReadTheme(const std::string& folder);

// Every theme below "themes\", in listing order: folders only, names that
// begin with "." left out. No "themes" folder gives no themes. The template
// files of every theme are read now. Throws kw::IoError as ReadThemeFile.
std::vector<TThemeInfo> ScanThemes();

// The entry the chooser opens on, for themes listed before "(default)".
struct TThemePreselection {
    int Index = -1;    // into the list; themes.size() is "(default)"
    bool Warn = false; // the site's theme is not installed
};

// The last theme whose title equals the site's theme title exactly; when none
// does, "(default)", with a warning unless that title is "(default)".
TThemePreselection PreselectTheme(const std::vector<TThemeInfo>& themes,
                                  const std::string& siteThemeTitle);

// The warning shown when the site's theme is not installed.
std::string ThemeNotInstalledWarning(const std::string& siteThemeTitle);

// The description the chooser shows for its "(default)" entry.
extern const std::string DefaultThemeDescription;
