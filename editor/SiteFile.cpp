// Site file writing and reading over the store tree.
#include "editor/SiteFile.h"

#include "catalogue/ExtrasCatalogue.h"
#include "platform/FileSystem.h"
#include "platform/Prompts.h"

#include <algorithm>
#include <cstdint>

const std::string MissingThemeTemplate =
    "<body>error loading theme template from file. Re-set theme.</body>";

const std::string_view kSiteFileRootKeys[6] = {"Pages", "Title",        "BottomLine",
                                               "Theme", "LastBuildDir", "Extras"};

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

const std::string_view kReferencesWithoutSemicolon[106] = {
    "AElig",  "AMP",    "Aacute", "Acirc",  "Agrave", "Aring",  "Atilde", "Auml",   "COPY",
    "Ccedil", "ETH",    "Eacute", "Ecirc",  "Egrave", "Euml",   "GT",     "Iacute", "Icirc",
    "Igrave", "Iuml",   "LT",     "Ntilde", "Oacute", "Ocirc",  "Ograve", "Oslash", "Otilde",
    "Ouml",   "QUOT",   "REG",    "THORN",  "Uacute", "Ucirc",  "Ugrave", "Uuml",   "Yacute",
    "aacute", "acirc",  "acute",  "aelig",  "agrave", "amp",    "aring",  "atilde", "auml",
    "brvbar", "ccedil", "cedil",  "cent",   "copy",   "curren", "deg",    "divide", "eacute",
    "ecirc",  "egrave", "eth",    "euml",   "frac12", "frac14", "frac34", "gt",     "iacute",
    "icirc",  "iexcl",  "igrave", "iquest", "iuml",   "laquo",  "lt",     "macr",   "micro",
    "middot", "nbsp",   "not",    "ntilde", "oacute", "ocirc",  "ograve", "ordf",   "ordm",
    "oslash", "otilde", "ouml",   "para",   "plusmn", "pound",  "quot",   "raquo",  "reg",
    "sect",   "shy",    "sup1",   "sup2",   "sup3",   "szlig",  "thorn",  "times",  "uacute",
    "ucirc",  "ugrave", "uml",    "uuml",   "yacute", "yen",    "yuml",
};

namespace {

bool IsAsciiAlnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Whether the "&" at `at` would be read as a named character reference in a
// link to the page: the ID stands in href="page<ID>.html", so ".html"
// follows it. A run of letters and digits ended by ";" counts as one without
// looking the name up. (A numeric reference needs "#", refused anyway.)
bool StartsReference(std::string_view id, size_t at) {
    const std::string_view rest = id.substr(at + 1);
    size_t run = 0;
    while (run < rest.size() && IsAsciiAlnum(rest[run]))
        ++run;
    if (run == 0)
        return false;
    if (run < rest.size() && rest[run] == ';')
        return true;
    if (run < rest.size() && rest[run] == '=')
        return false;
    const std::string_view name = rest.substr(0, run);
    return std::find(std::begin(kReferencesWithoutSemicolon), std::end(kReferencesWithoutSemicolon),
                     name) != std::end(kReferencesWithoutSemicolon);
}

} // namespace

bool IsUsablePageID(std::string_view id) {
    // "\", "/", ":" and NUL would take the page file out of the build folder
    // or cut its name short; the rest would make the links to the page miss
    // it: a browser drops tabs and line ends from an address, reads "#" as
    // the start of a fragment, "?" of a query and "%" of an escape, ends the
    // attribute at a double quote, and reads the page's bytes as UTF-8, as
    // the themes declare them.
    if (id.find_first_of(std::string_view("\\/:\0\t\n\r#?%\"", 12)) != std::string_view::npos)
        return false;
    // The system refuses a longer file name, and the build would stop there.
    if (kPageFilePrefix.size() + id.size() + kPageFileSuffix.size() > kw::kMaxNameBytes)
        return false;
    for (size_t at = id.find('&'); at != std::string_view::npos; at = id.find('&', at + 1))
        if (StartsReference(id, at))
            return false;
    return IsWellFormedUtf8(id);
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
