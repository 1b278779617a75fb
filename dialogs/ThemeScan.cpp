// Reading the installed themes from the folders below "themes\" and choosing
// the one to preselect.
#include "dialogs/ThemeScan.h"

#include "platform/FileSystem.h"
#include "store/DataStorageUnit.h"

const std::string DefaultThemeTitle = "(default)";

const std::string DefaultThemeDescription =
    "This is the default \"very plain\" theme that Kestrune Weftora provides for those who "
    "want the absolute minimalism in their pages.";

std::string ReadThemeFile(std::string_view path) {
    std::string raw;
    if (!kw::ReadWholeFile(path, raw))
        return "Error opening " + std::string(path);
    return JoinTextLines(raw);
}

TThemeInfo ReadTheme(const std::string& folder) {
    // For folder "blue" this gives "themes\blue\", so the description is read from
    // "themes\blue\info.txt" and the template files sit beside it.
    const std::string dir = "themes\\" + folder + "\\";
    TThemeInfo theme;
    {
        // The storage unit lives only in this block, so it is gone before the three template files
        // are read.
        TKrnDataStorage info;
        // A missing description leaves every key at its default, silently.
        static_cast<void>(info.LoadFromFile(dir + "info.txt"));
        theme.Title = info.GetValue("Title", "(error: untitled)");
        theme.Info = info.GetValue("Info", "No info");
        const std::string files = info.GetValue("Files");
        // With Files "img" and folder "blue", FilesPath becomes "themes\blue\img\"; when either
        // test fails, FilesDir and FilesPath keep the values TThemeInfo starts with.
        if (IsOneFolderName(files) && IsOneFolderName(folder)) {
            theme.FilesDir = files;
            theme.FilesPath = dir + files + "\\";
        }
    }
    // Only the path is kept: nothing here checks that the picture exists or reads it.
    theme.ShotFile = dir + "shot.jpg";
    theme.Template = ReadThemeFile(dir + "template.html");
    theme.MenuItem = ReadThemeFile(dir + "menuitem.html");
    theme.MenuItemActive = ReadThemeFile(dir + "menuitemactive.html");
    return theme;
}

std::vector<TThemeInfo> ScanThemes() {
    std::vector<TThemeInfo> themes;
    for (const kw::DirEntry& entry : kw::ListDirectory("themes")) {
        if (!entry.isDir || entry.hidden)
            continue;
        themes.push_back(ReadTheme(entry.name));
    }
    return themes;
}

TThemePreselection PreselectTheme(const std::vector<TThemeInfo>& themes,
                                  const std::string& siteThemeTitle) {
    TThemePreselection choice;
    // The loop does not stop at a match, so the last one wins: titles "A", "B", "A" with site
    // title "A" give Index 2.
    for (size_t i = 0; i < themes.size(); ++i)
        if (themes[i].Title == siteThemeTitle)
            choice.Index = static_cast<int>(i);
    // Index is still -1 only when no title matched; with three themes it becomes 3, the
    // "(default)" entry listed after them.
    if (choice.Index == -1) {
        choice.Warn = siteThemeTitle != DefaultThemeTitle;
        choice.Index = static_cast<int>(themes.size());
    }
    return choice;
}

std::string ThemeNotInstalledWarning(const std::string& siteThemeTitle) {
    return "Warning! The site uses a theme named '" + siteThemeTitle +
           "' which is not installed! The default theme will be selected instead. If you press "
           "OK, the current page's theme will be lost and replaced with the theme you selected. "
           "If you press cancel, the theme will not be lost.";
}
