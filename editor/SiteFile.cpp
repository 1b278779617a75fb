// Site file writing and reading over the store tree.
#include "editor/SiteFile.h"

#include "catalogue/ExtrasCatalogue.h"
#include "platform/Prompts.h"

#include <algorithm>
#include <cstdint>

const std::string MissingThemeTemplate =
    "<body>error loading theme template from file. Re-set theme.</body>";

namespace {

std::string OptionText(const TExtraOption& option, const TOptionValue& value) {
    switch (option.Kind) {
    case otString:
        return value.StrValue;
    case otColor:
        return ColorToHTML(value.ColorValue);
    case otNumber:
    case otSlider:
    case otBoolean:
    case otSelection:
        break;
    }
    return std::to_string(value.IntValue);
}

// Takes the option's text into `value` by the option's kind; a bad number
// becomes 0 with a warning naming the option and the extra.
void ReadOptionText(const TExtra& extra, const TExtraOption& option, const std::string& text,
                    TOptionValue& value) {
    switch (option.Kind) {
    case otString:
        value.StrValue = text;
        return;
    case otColor:
        value.ColorValue = HTMLToColor(text);
        return;
    case otNumber:
    case otSlider:
    case otBoolean:
    case otSelection:
        break;
    }
    if (!StrToInt32(text, value.IntValue)) {
        value.IntValue = 0;
        kw::CurrentPrompts().ShowMessage("Warning! Invalid numeric value for option \"" +
                                         option.Name + "\" of extra \"" + extra.Title +
                                         "\". The option is set to 0.");
    }
}

void ReadPages(const TKrnDataEntry& pages, TSiteModel& model) {
    for (const TKrnDataEntry* child = pages.FirstChild; child; child = child->NextSibling) {
        // A new ID is made below only where the file gives none it can use.
        TPage page{child->Value, child->GetValue("Code"), child->GetValue("ID")};
        if (!IsUsablePageID(page.ID))
            page.ID.clear();
        model.AppendPage(std::move(page));
    }
    // New IDs only once every ID of the file is in place, so that none of
    // them can be drawn again.
    model.GiveMissingPageIDs();
}

void ReadTheme(const TKrnDataEntry& entry, TThemeInfo& theme) {
    theme.Title = entry.Value;
    theme.FilesPath = entry.GetValue("Files");
    theme.FilesDir = entry.GetValue("FilesDir");
    theme.Template = entry.GetValue("Template", MissingThemeTemplate);
    theme.MenuItem = entry.GetValue("MenuItem");
    theme.MenuItemActive = entry.GetValue("MenuItemActive");
    // The build copies from FilesPath into FilesDir below its folder; a
    // hand-made file must not send it anywhere else.
    if (!IsValidThemeFiles(theme.FilesPath, theme.FilesDir)) {
        theme.FilesPath.clear();
        theme.FilesDir.clear();
    }
}

void ReadExtras(const TKrnDataEntry& extras, TSite& site) {
    for (TKrnDataEntry* child = extras.FirstChild; child; child = child->NextSibling) {
        const TExtra* extra = FindExtra(child->Value);
        if (!extra) {
            kw::CurrentPrompts().ShowMessage("Warning! Extra \"" + child->Value +
                                             "\" was not found.");
            continue;
        }
        TSiteExtra siteExtra;
        siteExtra.Name = child->Value;
        const TKrnChildIndex stored(*child);
        for (const TExtraOption& option : extra->Options) {
            TOptionValue value;
            value.Name = option.Name;
            ReadOptionText(*extra, option, stored.GetValue(option.Name), value);
            siteExtra.Values.push_back(std::move(value));
        }
        site.Extras.push_back(std::move(siteExtra));
    }
}

} // namespace

// Groups that hold one child per page, extra or option are filled through an
// index: each SetValue on the group itself would look through every child
// added before it.
void WriteSiteTree(const TSite& site, TKrnDataStorage& store) {
    TKrnChildIndex pages(*store.SetValue("Pages", ""));
    for (size_t i = 0; i < site.Pages.size(); ++i) {
        const TPage& page = site.Pages[i];
        TKrnDataEntry* entry = pages.SetValue("Page" + std::to_string(i), page.Title);
        entry->SetValue("Code", page.Code);
        entry->SetValue("ID", page.ID);
    }

    store.SetValue("Title", site.Title);
    store.SetValue("BottomLine", site.BottomLine);

    const TThemeInfo& theme = site.Theme;
    TKrnDataEntry* themeEntry = store.SetValue("Theme", theme.Title);
    themeEntry->SetValue("Files", theme.FilesPath);
    themeEntry->SetValue("FilesDir", theme.FilesDir);
    themeEntry->SetValue("Template", theme.Template);
    themeEntry->SetValue("MenuItem", theme.MenuItem);
    themeEntry->SetValue("MenuItemActive", theme.MenuItemActive);

    store.SetValue("LastBuildDir", site.LastBuildDir);

    TKrnChildIndex extras(*store.SetValue("Extras", ""));
    for (size_t i = 0; i < site.Extras.size(); ++i) {
        const TSiteExtra& siteExtra = site.Extras[i];
        const TExtra* extra = FindExtra(siteExtra.Name);
        if (!extra)
            continue;
        TKrnChildIndex entry(*extras.SetValue("Extra" + std::to_string(i), siteExtra.Name));
        const size_t stored = std::min(extra->Options.size(), siteExtra.Values.size());
        for (size_t j = 0; j < stored; ++j) {
            const TExtraOption& option = extra->Options[j];
            entry.SetValue(option.Name, OptionText(option, siteExtra.Values[j]));
        }
    }
}

bool SaveSiteFile(const TSite& site, std::string_view fileName) {
    TKrnDataStorage store;
    WriteSiteTree(site, store);
    return store.SaveToFile(fileName);
}

void ReadSiteTree(const TKrnDataStorage& store, TSiteModel& model) {
    TSite& site = model.Site;
    if (const TKrnDataEntry* pages = store.GetEntry("Pages"))
        ReadPages(*pages, model);

    site.Title = store.GetValue("Title", "Untitled Site");
    site.BottomLine = store.GetValue("BottomLine", DefaultBottomLine());
    if (const TKrnDataEntry* theme = store.GetEntry("Theme"))
        ReadTheme(*theme, site.Theme);
    site.LastBuildDir = store.GetValue("LastBuildDir");

    if (const TKrnDataEntry* extras = store.GetEntry("Extras"))
        ReadExtras(*extras, site);
}

bool IsUsablePageID(std::string_view id) {
    return id.find_first_of(std::string_view("\\/:\0", 4)) == std::string_view::npos;
}

bool IsValidThemeFiles(std::string_view filesPath, std::string_view filesDir) {
    if (filesPath.empty() || filesDir.empty())
        return filesPath.empty() && filesDir.empty();
    if (!IsOneFolderName(filesDir))
        return false;

    constexpr std::string_view prefix = "themes\\";
    if (!filesPath.starts_with(prefix) || !filesPath.ends_with('\\'))
        return false;
    // Between the prefix and the last backslash: theme folder, "\", files folder.
    const std::string_view folders =
        filesPath.substr(prefix.size(), filesPath.size() - prefix.size() - 1);
    const size_t split = folders.find('\\');
    if (split == std::string_view::npos)
        return false;
    return IsOneFolderName(folders.substr(0, split)) && IsOneFolderName(folders.substr(split + 1));
}
