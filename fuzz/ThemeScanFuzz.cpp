// The theme scan over a theme folder made from the input: "info.txt" is the
// input up to the first NUL; the NUL-separated fields after it, when there
// are any, are "template.html", "menuitem.html" and "menuitemactive.html".
// A hidden folder and a plain file beside the theme must be passed over. The
// record read keeps its files folder one folder below the theme, and a site
// given the theme saves and reads back with the same theme.
#include "dialogs/ThemeScan.h"
#include "editor/SiteFile.h"
#include "fuzz/FuzzSupport.h"
#include "platform/Prompts.h"
#include "store/DataStorageUnit.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

std::filesystem::path root;

// Folder names chosen by the input's size, one of them not a usable name for
// a files path.
constexpr std::array<std::string_view, 3> kFolders = {"theme", "two words", "c:d"};
constexpr std::array<std::string_view, 3> kTemplates = {"template.html", "menuitem.html",
                                                        "menuitemactive.html"};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    root = kwfuzz::MakeScratchFolder("theme");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const kwfuzz::InFolder here(root);
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> fields;
    for (size_t nul; (nul = input.find('\0')) != std::string_view::npos && fields.size() < 3;) {
        fields.push_back(input.substr(0, nul));
        input.remove_prefix(nul + 1);
    }
    fields.push_back(input);

    kwfuzz::EmptyFolder(root);
    const std::string folder(kFolders[size % kFolders.size()]);
    const std::filesystem::path dir = root / "themes" / folder;
    kwfuzz::WriteFile(dir / "info.txt", fields[0]);
    std::array<std::optional<std::string>, 3> expected;
    for (size_t i = 0; i < kTemplates.size(); ++i) {
        if (i + 1 < fields.size()) {
            kwfuzz::WriteFile(dir / kTemplates[i], fields[i + 1]);
            expected[i] = JoinTextLines(fields[i + 1]);
        } else {
            expected[i] = "Error opening themes\\" + folder + "\\" + std::string(kTemplates[i]);
        }
    }
    kwfuzz::WriteFile(root / "themes" / ".hidden" / "info.txt", fields[0]);
    kwfuzz::WriteFile(root / "themes" / "file", fields[0]);

    const std::vector<TThemeInfo> themes = ScanThemes();
    kwfuzz::Check(themes.size() == 1, "not exactly the one theme folder was read");
    const TThemeInfo& theme = themes[0];
    kwfuzz::Check(theme.Template == expected[0] && theme.MenuItem == expected[1] &&
                      theme.MenuItemActive == expected[2],
                  "a template file reads other than its lines");
    kwfuzz::Check(theme.ShotFile == "themes\\" + folder + "\\shot.jpg", "a wrong screenshot path");
    if (theme.FilesDir.empty()) {
        kwfuzz::Check(theme.FilesPath.empty(), "a files path without a files folder");
    } else {
        kwfuzz::Check(IsOneFolderName(folder) && IsOneFolderName(theme.FilesDir) &&
                          theme.FilesPath == "themes\\" + folder + "\\" + theme.FilesDir + "\\",
                      "a files folder that is not one folder below the theme: " +
                          kwfuzz::Printable(theme.FilesPath));
    }
    kwfuzz::Check(IsValidThemeFiles(theme.FilesPath, theme.FilesDir),
                  "the site reader would refuse the files folder the scan gave: " +
                      kwfuzz::Printable(theme.FilesPath));
    const TThemePreselection choice = PreselectTheme(themes, theme.Title);
    kwfuzz::Check(choice.Index == 0 && !choice.Warn, "the theme just read is not preselected");

    // The chooser copies the record into the site; saving and opening the
    // site must give the same theme back.
    TSiteModel model;
    model.Site.Theme = theme;
    TKrnDataStorage store;
    WriteSiteTree(model.Site, store);
    TKrnDataStorage again;
    again.LoadFromString(store.SaveToString());
    kw::ScriptedPrompts prompts;
    kw::ScopedPrompts scope(prompts);
    TSiteModel reopened;
    ReadSiteTree(again, reopened);
    const TThemeInfo& back = reopened.Site.Theme;
    kwfuzz::Check(back.Title == theme.Title && back.FilesPath == theme.FilesPath &&
                      back.FilesDir == theme.FilesDir && back.Template == theme.Template &&
                      back.MenuItem == theme.MenuItem &&
                      back.MenuItemActive == theme.MenuItemActive,
                  "the theme changed on its way through a site file");
    return 0;
}
