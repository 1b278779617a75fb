// The site file reader. Any text reads into a site without a crash; the site
// read then saves to a text that reads back into the same site, silently and
// byte for byte the same when saved again, and what the reader promises holds:
// page IDs that can name a file, a theme files folder inside the build.
#include "editor/SiteFile.h"
#include "fuzz/FuzzSupport.h"
#include "platform/Prompts.h"

#include <cstddef>
#include <cstdint>

namespace {

TExtraOption Option(std::string name, TExtraOptionType kind) {
    // The title simply repeats the name.
    TExtraOption option;
    option.Name = std::move(name);
    option.Title = option.Name;
    option.Kind = kind;
    return option;
}

// A catalogue with an option of every kind, so that every value reader runs.
void MakeCatalogue() {
    // "all" holds one option of each of the six kinds; "plain" has none, so an extra without
    // options is covered as well.
    TExtra all;
    all.Name = "all";
    all.Title = "Every kind";
    all.Dir = "extras\\all\\";
    all.Options = {Option("Text", otString),   Option("Count", otNumber),
                   Option("Level", otSlider),  Option("Back", otColor),
                   Option("Shown", otBoolean), Option("Pick", otSelection)};
    TExtra plain;
    plain.Name = "plain";
    plain.Dir = "extras\\plain\\";
    // The global catalogue is replaced as a whole; LLVMFuzzerInitialize sets it once for all runs.
    ExtrasCatalogue = {all, plain};
}

bool SameSite(const TSite& a, const TSite& b, std::string& what) {
    // Records the field that first differs and returns false, so `return differ(...)` ends the
    // comparison in one step.
    auto differ = [&](const char* field) {
        what = field;
        return false;
    };
    if (a.Title != b.Title)
        return differ("Title");
    if (a.BottomLine != b.BottomLine)
        return differ("BottomLine");
    if (a.LastBuildDir != b.LastBuildDir)
        return differ("LastBuildDir");
    if (a.Pages.size() != b.Pages.size())
        return differ("page count");
    // Pages are compared by position: the same pages in another order count as a difference.
    for (size_t i = 0; i < a.Pages.size(); ++i)
        if (a.Pages[i].Title != b.Pages[i].Title || a.Pages[i].Code != b.Pages[i].Code ||
            a.Pages[i].ID != b.Pages[i].ID)
            return differ("a page");
    const TThemeInfo& t = a.Theme;
    const TThemeInfo& u = b.Theme;
    if (t.Title != u.Title || t.Info != u.Info || t.ShotFile != u.ShotFile ||
        t.FilesPath != u.FilesPath || t.FilesDir != u.FilesDir || t.Template != u.Template ||
        t.MenuItem != u.MenuItem || t.MenuItemActive != u.MenuItemActive)
        return differ("Theme");
    if (a.Extras.size() != b.Extras.size())
        return differ("extra count");
    for (size_t i = 0; i < a.Extras.size(); ++i) {
        const TSiteExtra& e = a.Extras[i];
        const TSiteExtra& f = b.Extras[i];
        if (e.Name != f.Name || e.Values.size() != f.Values.size())
            return differ("an extra");
        // Values too are matched by position, on name, text, number and colour alike.
        for (size_t j = 0; j < e.Values.size(); ++j)
            if (e.Values[j].Name != f.Values[j].Name ||
                e.Values[j].StrValue != f.Values[j].StrValue ||
                e.Values[j].IntValue != f.Values[j].IntValue ||
                e.Values[j].ColorValue != f.Values[j].ColorValue)
                return differ("an extra's value");
    }
    return true;
}

void ReadSite(std::string_view text, TSiteModel& model, kw::ScriptedPrompts& prompts) {
    // For this scope, prompts go to `prompts` instead of being shown, so warnings can be counted.
    kw::ScopedPrompts scope(prompts);
    // A fixed tick count makes any value the model draws from it the same in both reads.
    model.TickCount = [] { return 12345u; };
    // NewSite resets the model before the tree is read into it.
    model.NewSite();
    TKrnDataStorage store;
    store.LoadFromString(text);
    ReadSiteTree(store, model);
}

std::string SaveSite(const TSite& site) {
    // A fresh store on each call, so no entry from an earlier save can leak into the text.
    TKrnDataStorage store;
    WriteSiteTree(site, store);
    return store.SaveToString();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    MakeCatalogue();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Each read gets its own prompts object, because the fuzzed input may warn freely while the
    // read of the saved text must not.
    kw::ScriptedPrompts firstPrompts;
    TSiteModel first;
    ReadSite(std::string_view(reinterpret_cast<const char*>(data), size), first, firstPrompts);

    for (const TPage& page : first.Site.Pages)
        kwfuzz::Check(!page.ID.empty() && IsUsablePageID(page.ID) &&
                          page.ID.find_first_of("\\/:") == std::string::npos,
                      "a page ID that cannot name a file: " + kwfuzz::Printable(page.ID));
    const TThemeInfo& theme = first.Site.Theme;
    kwfuzz::Check(IsValidThemeFiles(theme.FilesPath, theme.FilesDir),
                  "a theme files folder outside the build: " + kwfuzz::Printable(theme.FilesPath));

    const std::string text = SaveSite(first.Site);
    kw::ScriptedPrompts secondPrompts;
    TSiteModel second;
    ReadSite(text, second, secondPrompts);
    kwfuzz::Check(secondPrompts.shown.empty(),
                  "a saved site warns when read: " +
                      (secondPrompts.shown.empty() ? "" : secondPrompts.shown.front().text));
    std::string what;
    kwfuzz::Check(SameSite(first.Site, second.Site, what),
                  "the site read back from its saved text differs in " + what);
    // Saving again must give back the very same bytes, so one read and save already reaches a
    // fixed point.
    kwfuzz::Check(SaveSite(second.Site) == text, "the site read back saves to other text");
    return 0;
}
