// Built pages as a browser reads them from a web server that names no
// character set, as most servers do by default: the titles, the text and the
// menu of a site written beyond ASCII must show as typed in every theme, the
// built-in one included, and every link must reach its page. The shipped
// themes must keep building exactly the pages they built before.
#include "InDataFolder.h"
#include "catalogue/ExtrasCatalogue.h"
#include "dialogs/ThemeScan.h"
#include "editor/SiteBuild.h"
#include "editor/SiteModel.h"
#include "tests/support/Browser.h"
#include "tests/support/TempDir.h"

#include <cctype>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string kSiteTitle = "Sch\xC3\xB6n Wandern \xE2\x80\x94 "
                               "\xE3\x82\x88\xE3\x81\x86\xE3\x81\x93\xE3\x81\x9D";
const std::string kAbout = "\xC3\x9C"
                           "ber uns";
const std::string kJapanese = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E";
const std::string kGreeting = "Gr\xC3\xBC\xC3\x9F"
                              "e aus Z\xC3\xBCrich, \xC2\xBD \xE2\x82\xAC";

// Three pages, two of them with IDs beyond ASCII, each with a page link.
TSite NonAsciiSite(const TThemeInfo& theme) {
    TSite site;
    site.Title = kSiteTitle;
    site.BottomLine = "Made in Z\xC3\xBCrich";
    site.Theme = theme;
    site.Pages = {
        {"Willkommen", kGreeting + " [page=" + kAbout + "]mehr[/page]", "0000"},
        {kAbout, "Wir wandern gern. [page=" + kJapanese + "]" + kJapanese + "[/page]",
         "caf\xC3\xA9"},
        {kJapanese, "\xE3\x82\x88\xE3\x81\x86\xE3\x81\x93\xE3\x81\x9D [page=Willkommen]home[/page]",
         "\xE6\x97\xA5\xE6\x9C\xAC"},
    };
    return site;
}

class PagesInBrowser : public InDataFolder {
protected:
    void Build(TSite& site, const fs::path& folder) {
        ASSERT_TRUE(BuildInto(site, folder));
        ASSERT_EQ(prompts_.Messages(), std::vector<std::string>{});
    }
};

TEST_F(PagesInBrowser, TextBeyondAsciiShowsAsTypedAndEveryLinkReachesItsPageInEveryTheme) {
    LoadExtras();
    ASSERT_EQ(prompts_.Messages(), std::vector<std::string>{});
    kwtest::TempDir out;
    std::vector<TSite> sites;
    std::vector<std::string> files;
    const std::vector<TThemeInfo> themes = ShippedThemesAndBuiltIn();
    ASSERT_EQ(themes.size(), 4u);
    for (const TThemeInfo& theme : themes) {
        TSite site = NonAsciiSite(theme);
        // Every shipped extra, so that the head holds all they put there.
        site.Extras = EveryExtraAtItsDefaults();
        const fs::path folder = out.path() / std::to_string(sites.size());
        Build(site, folder);
        for (size_t i = 0; i < site.Pages.size(); ++i)
            files.push_back((folder / PageFileName(site, static_cast<int>(i))).string());
        sites.push_back(site);
    }

    const kwtest::BrowserRun run = kwtest::Browse("links", files);
    ASSERT_TRUE(run.ok) << run.error;
    // The records of each file follow its "page" record, in the order given.
    std::vector<std::vector<kwtest::BrowserRecord>> byFile;
    for (const kwtest::BrowserRecord& r : run.records) {
        if (r.kind == "page")
            byFile.emplace_back();
        else if (!byFile.empty())
            byFile.back().push_back(r);
    }
    ASSERT_EQ(byFile.size(), files.size());

    const std::string shownText[] = {kGreeting, "Wir wandern gern.",
                                     "\xE3\x82\x88\xE3\x81\x86\xE3\x81\x93\xE3\x81\x9D"};
    size_t file = 0;
    for (const TSite& site : sites) {
        for (size_t i = 0; i < site.Pages.size(); ++i, ++file) {
            SCOPED_TRACE(site.Theme.Title + ", " + PageFileName(site, static_cast<int>(i)));
            int reads = 0, toPages = 0;
            for (const kwtest::BrowserRecord& r : byFile[file]) {
                if (r.kind == "read") {
                    ++reads;
                    EXPECT_EQ(r.fields.at(0), "UTF-8");
                    EXPECT_EQ(r.fields.at(1), kSiteTitle + " - " + site.Pages[i].Title);
                    const std::string& body = r.fields.at(2);
                    for (const std::string& text : {kSiteTitle, site.Pages[i].Title, shownText[i],
                                                    std::string("Made in Z\xC3\xBCrich")})
                        EXPECT_NE(body.find(text), std::string::npos) << text << " in " << body;
                } else if (r.kind == "link" && r.fields.at(2) != "external") {
                    const std::string& text = r.fields.at(3);
                    EXPECT_EQ(r.fields.at(2), "ok") << r.fields.at(0) << " (" << text << ")";
                    // A menu entry or a page link shows the title of, and
                    // leads to, the page it names.
                    for (size_t j = 0; j < site.Pages.size(); ++j) {
                        if (text == site.Pages[j].Title) {
                            ++toPages;
                            EXPECT_EQ(r.fields.at(1), PageFileName(site, static_cast<int>(j)))
                                << text;
                        }
                    }
                }
            }
            EXPECT_EQ(reads, 1);
            // The other pages in the menu, at the least.
            EXPECT_GE(toPages, static_cast<int>(site.Pages.size()) - 1);
        }
    }
}

// The page files of a site built with each shipped theme, byte for byte as
// kept in tests/data/expected-pages, one folder per theme.
TEST_F(PagesInBrowser, ShippedThemesBuildTheSamePageFilesAsBefore) {
    kwtest::TempDir out;
    const std::vector<TThemeInfo> themes = ScanThemes();
    ASSERT_EQ(themes.size(), 3u);
    for (const TThemeInfo& theme : themes) {
        std::string name;
        for (char c : theme.Title)
            if (c != ' ')
                name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        SCOPED_TRACE(name);
        TSite site = NonAsciiSite(theme);
        Build(site, out.path() / name);
        std::map<std::string, std::string> built = kwtest::TreeOf(out.path() / name);
        // The page files only: the theme's files are copies of its own.
        std::erase_if(built, [](const auto& entry) {
            return entry.first.find('/') != std::string::npos || !entry.first.ends_with(".html");
        });
        const fs::path expected = fs::path(KW_EXPECTED_PAGES_DIR) / name;
        const std::map<std::string, std::string> kept = kwtest::TreeOf(expected);
        ASSERT_EQ(built.size(), kept.size());
        for (const auto& [file, bytes] : kept) {
            ASSERT_TRUE(built.count(file)) << file << " was not built";
            EXPECT_TRUE(built.at(file) == bytes)
                << file << " differs from " << (expected / file).string();
        }
    }
}

} // namespace
