// The shipped extras in a browser: a site whose text options hold what a user
// may type, or what a hand-made site file may hold, goes through a site file
// and the editor's own build, and the built page runs in a browser's engine.
// The text must show exactly as typed, and no script may fail or run any part
// of it.
#include "InDataFolder.h"
#include "catalogue/ExtrasCatalogue.h"
#include "dialogs/ThemeScan.h"
#include "editor/SiteBuild.h"
#include "editor/SiteFile.h"
#include "store/DataStorageUnit.h"
#include "tests/support/Browser.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

struct TextCase {
    const char* name;
    std::string value;
};

const TextCase kTexts[] = {
    {"plain", "Welcome back! Your last visit was on"},
    {"a folder path", "Saved on C:\\users"},
    {"a final backslash", "ends in \\"},
    {"a quote out of a script string", "x\\\"+console.log('hi')//"},
    {"a quote out of a script string, setting a global", "x\"+(window.kwInjected=1)+\""},
    {"a script of its own", "</script><script>window.kwInjected=2</script>"},
    {"a comment and a CDATA end", "<!-- ]]> -->"},
    {"an element and references", "<b>bold</b> & &amp; &lt; <img src=x onerror=\"kwInjected=3\">"},
    {"both quotes", "say \"hi\" and 'bye'"},
    {"escapes a script would read", "\\\" \\\\\" \\u0041 \\x41 \\n ${1+1} `tick`"},
    {"CR LF", "first line\r\nsecond line"},
    {"a lone LF and a lone CR", "a\nb\rc"},
    {"non-ASCII", "Gr\xC3\xBC\xC3\x9F"
                  "e \xE6\x97\xA5\xE6\x9C\xAC \xE2\x80\x94 \xE2\x9C\x93"},
    {"empty", ""},
};

// A browser reads CR LF and a lone CR in a page as one LF.
std::string AsParsed(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out.push_back('\n');
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// Where each String option of a shipped extra shows on the page.
enum class Shown { VisitNote, BackToTop };
const std::map<std::pair<std::string, std::string>, Shown> kStringOptions = {
    {{"visitnote", "Message"}, Shown::VisitNote},
    {{"backtotop", "Text"}, Shown::BackToTop},
};

class ExtrasInBrowser : public InDataFolder {
protected:
    void SetUp() override {
        InDataFolder::SetUp();
        LoadExtras();
        ASSERT_EQ(prompts_.Messages(), std::vector<std::string>{});
    }

    // A site with every shipped extra, each text option set to `text`, the
    // other options at their defaults; the note shows after a day away.
    TSite SiteWith(const std::string& text) const {
        TSite site;
        site.Title = "Site";
        site.BottomLine = "bottom";
        site.Pages = {{"Home", "Hello", "1111"}, {"Next", "Again", "2222"}};
        for (const TThemeInfo& theme : ScanThemes())
            if (theme.Title == "Clear Sky")
                site.Theme = theme;
        site.Extras = EveryExtraAtItsDefaults();
        for (size_t i = 0; i < site.Extras.size(); ++i)
            for (size_t j = 0; j < site.Extras[i].Values.size(); ++j)
                if (ExtrasCatalogue[i].Options[j].Kind == otString)
                    site.Extras[i].Values[j].StrValue = text;
        return site;
    }

    // The site through a site file, as the editor reads it, then built by
    // the editor's build into `folder`.
    void SaveOpenAndBuild(const TSite& site, const std::string& folder) {
        TSiteModel model;
        ReadBack(site, model);
        ASSERT_EQ(model.Site.Extras.size(), site.Extras.size());
        ASSERT_TRUE(BuildInto(model.Site, folder));
    }
};

TEST_F(ExtrasInBrowser, EveryTextOptionShowsAsTypedAndNothingOfItRuns) {
    // A text option added to a shipped extra needs its own check below.
    for (const TExtra& extra : ExtrasCatalogue) {
        for (const TExtraOption& option : extra.Options) {
            if (option.Kind == otString) {
                EXPECT_TRUE(kStringOptions.count({extra.Name, option.Name}))
                    << extra.Name << " " << option.Name << " is not checked here";
            }
        }
    }
    ASSERT_TRUE(FindExtra("visitnote") && FindExtra("backtotop"));

    kwtest::TempDir out;
    std::vector<std::string> pages;
    for (size_t i = 0; i < std::size(kTexts); ++i) {
        const std::filesystem::path folder = out.path() / std::to_string(i);
        std::filesystem::create_directory(folder);
        SaveOpenAndBuild(SiteWith(kTexts[i].value), folder.string());
        pages.push_back((folder / "index.html").string());
    }
    ASSERT_EQ(prompts_.Messages(), std::vector<std::string>{});

    const kwtest::BrowserRun run = kwtest::Browse("extras", pages);
    ASSERT_TRUE(run.ok) << run.error;
    // The records of each page follow its "file" record.
    std::map<std::string, std::vector<kwtest::BrowserRecord>> byPage;
    std::string page;
    for (const kwtest::BrowserRecord& r : run.records) {
        if (r.kind == "file")
            page = r.fields.at(0);
        else
            byPage[page].push_back(r);
    }

    for (size_t i = 0; i < std::size(kTexts); ++i) {
        SCOPED_TRACE(kTexts[i].name);
        const std::string shown = AsParsed(kTexts[i].value);
        std::string lastVisit;
        int notes = 0, links = 0;
        for (const kwtest::BrowserRecord& r : byPage[pages[i]]) {
            if (r.kind == "error" || r.kind == "log" || r.kind == "injected") {
                ADD_FAILURE() << r.kind << ": " << r.fields.at(0);
            } else if (r.kind == "lastvisit") {
                lastVisit = r.fields.at(0);
            } else if (r.kind == "visitnote") {
                ++notes;
                EXPECT_EQ(r.fields.at(0), "block") << "the note is not shown";
                EXPECT_EQ(r.fields.at(1), shown + " " + lastVisit + ".");
            } else if (r.kind == "backtotop") {
                ++links;
                EXPECT_EQ(r.fields.at(0), "true");
                EXPECT_EQ(r.fields.at(1), shown);
            }
        }
        EXPECT_EQ(notes, 1);
        EXPECT_EQ(links, 1);
    }
}

} // namespace
