// Links between built pages, followed as a browser follows them: the page ID
// rule of the site reader keeps exactly the IDs whose page the menu and the
// page links reach, with every shipped theme and the built-in one.
#include "InDataFolder.h"
#include "dialogs/ThemeScan.h"
#include "editor/SiteBuild.h"
#include "editor/SiteFile.h"
#include "store/DataStorageUnit.h"
#include "tests/support/Browser.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// IDs to try: every byte before, inside and after other characters (and
// before "41", which a "%" would make an escape), the references a browser
// reads without ";" before what decides it, numeric references, and UTF-8
// well and badly formed. Bytes that would take the file out of its folder
// are left out: the build refuses them.
std::vector<std::string> CandidateIDs() {
    std::vector<std::string> ids;
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        if (c == '/' || c == '\\' || c == '\0')
            continue;
        ids.push_back(std::string("12") + c + "3");
        ids.push_back(std::string(1, c) + "41");
        ids.push_back(std::string("x") + c);
    }
    for (std::string_view name : kReferencesWithoutSemicolon)
        for (const char* after : {"", "x", "=", ";", "."})
            ids.push_back("a&" + std::string(name) + after);
    for (const char* id : {"&#38", "&#x26", "&#X26", "&#", "&#x", "&#xg", "&#a", "R&D", "&", "&&",
                           "&foo", "&foo;", "&9;", "&notin;", "&ampx;"})
        ids.push_back(id);
    for (const char* id :
         {"caf\xC3\xA9", "\xE6\x97\xA5\xE6\x9C\xAC", "\xF0\x9F\x98\x80", "\xC2\x85", "\xEF\xBB\xBF",
          "\xEF\xBF\xBF", "\xC3", "\xE6\x97", "\xED\xA0\x80", "\xC0\xAF", "\xE0\x80\xAF",
          "\xF4\x90\x80\x80", "\xF8\x88\x80\x80\x80", "\xBF"})
        ids.push_back(id);
    return ids;
}

// IDs refused although their links may reach the page: "%" starts an escape
// or not by what follows (and a web server refuses a bad one), and "&", a
// name and ";" is taken for a reference without looking the name up.
bool RefusedToBeSafe(const std::string& id) {
    return id.find('%') != std::string::npos || std::regex_search(id, std::regex("&[A-Za-z0-9]+;"));
}

std::string Shown(const std::string& bytes) {
    std::ostringstream out;
    for (unsigned char c : bytes) {
        if (c >= 0x21 && c < 0x7F && c != '\\')
            out << c;
        else
            out << "\\x" << std::hex << (c >> 4) << (c & 15);
    }
    return out.str();
}

class PageLinksInBrowser : public InDataFolder {
protected:
    // Builds a site of an index page and one page per ID with `theme`; the
    // index links to each through the menu (entry text "P" + number) and a
    // page link in its text ("L" + number). Returns the index file.
    std::string Build(const TThemeInfo& theme, const std::vector<std::string>& ids,
                      const std::string& folder) {
        TSite site;
        site.Title = "Site";
        site.BottomLine = "bottom";
        site.Theme = theme;
        site.Pages.push_back({"Home", "", "0000"});
        for (size_t k = 0; k < ids.size(); ++k) {
            const std::string n = std::to_string(k);
            site.Pages[0].Code += "[page=P" + n + "]L" + n + "[/page] ";
            site.Pages.push_back({"P" + n, "", ids[k]});
        }
        EXPECT_TRUE(BuildInto(site, folder));
        return folder + "/index.html";
    }

    // For each ID of each built group, whether both links to its page reach
    // it; by theme title, then ID.
    std::map<std::string, std::map<std::string, bool>>
    FollowLinks(const std::vector<TThemeInfo>& themes, const std::vector<std::string>& ids) {
        kwtest::TempDir out;
        std::vector<std::string> indexes;
        std::vector<std::vector<std::string>> groups;
        std::vector<std::string> themeOf;
        for (const TThemeInfo& theme : themes) {
            // As the theme help asks of every theme; IDs beyond ASCII need it.
            EXPECT_NE(theme.Template.find("charset=utf-8"), std::string::npos) << theme.Title;
            std::vector<std::string> group;
            auto flush = [&] {
                const std::string folder = (out.path() / std::to_string(indexes.size())).string();
                indexes.push_back(Build(theme, group, folder));
                groups.push_back(group);
                themeOf.push_back(theme.Title);
                group.clear();
            };
            for (const std::string& id : ids) {
                group.push_back(id);
                if (group.size() == 40)
                    flush();
            }
            if (!group.empty())
                flush();
        }
        EXPECT_EQ(prompts_.Messages(), std::vector<std::string>{});

        const kwtest::BrowserRun run = kwtest::Browse("links", indexes);
        EXPECT_TRUE(run.ok) << run.error;
        std::map<std::string, std::map<std::string, bool>> reaches;
        size_t index = 0;
        std::map<std::string, int> good;
        auto close = [&] {
            if (index == 0)
                return;
            const std::vector<std::string>& group = groups[index - 1];
            for (size_t k = 0; k < group.size(); ++k)
                reaches[themeOf[index - 1]][group[k]] = good[std::to_string(k)] == 2;
            good.clear();
        };
        for (const kwtest::BrowserRecord& r : run.records) {
            if (r.kind == "page") {
                close();
                ++index;
            } else if (r.kind == "link") {
                // Reaching a file is not enough: it must be the page's own.
                const std::string& text = r.fields.at(3);
                static const std::regex entry("[PL][0-9]+");
                if (!std::regex_match(text, entry))
                    continue;
                const std::string& id = groups.at(index - 1).at(std::stoul(text.substr(1)));
                if (r.fields.at(2) == "ok" && r.fields.at(1) == "page" + id + ".html")
                    ++good[text.substr(1)];
            }
        }
        close();
        EXPECT_EQ(index, indexes.size());
        return reaches;
    }

    // Builds `site` and follows every link of every page file as a browser
    // does: each link within the site reaches a page file, and each whose
    // text is a page's title (a menu entry) leads to that page's file. Gives
    // the number of links within the site, and of those naming a page.
    std::pair<int, int> BuildAndFollow(TSite& site) {
        kwtest::TempDir out;
        if (!BuildInto(site, out.path())) {
            ADD_FAILURE() << "the build failed";
            return {};
        }
        std::vector<std::string> files;
        for (int i = 0; i < static_cast<int>(site.Pages.size()); ++i)
            files.push_back((out.path() / PageFileName(site, i)).string());
        std::vector<std::string> built;
        for (const auto& e : std::filesystem::directory_iterator(out.path()))
            if (e.path().extension() == ".html")
                built.push_back(e.path().string());
        std::sort(files.begin(), files.end());
        std::sort(built.begin(), built.end());
        EXPECT_EQ(built, files);
        const kwtest::BrowserRun run = kwtest::Browse("links", files);
        EXPECT_TRUE(run.ok) << run.error;
        int internal = 0, named = 0;
        for (const kwtest::BrowserRecord& r : run.Of("link")) {
            if (r.fields.at(2) == "external")
                continue;
            ++internal;
            EXPECT_EQ(r.fields.at(2), "ok")
                << Shown(r.fields.at(0)) << " (" << r.fields.at(3) << ")";
            for (int i = 0; i < static_cast<int>(site.Pages.size()); ++i)
                if (r.fields.at(3) == site.Pages[static_cast<size_t>(i)].Title) {
                    EXPECT_EQ(r.fields.at(1), PageFileName(site, i));
                    ++named;
                }
        }
        return {internal, named};
    }
};

TEST_F(PageLinksInBrowser, AnIdIsKeptExactlyWhenItsLinksReachItsPage) {
    const std::vector<std::string> ids = CandidateIDs();
    for (const std::string& id : {std::string("/"), std::string("a\\b"), std::string("1\0", 2)})
        EXPECT_FALSE(IsUsablePageID(id)) << Shown(id);

    const auto reaches = FollowLinks(ShippedThemesAndBuiltIn(), ids);
    ASSERT_EQ(reaches.size(), 4u);
    for (const auto& [theme, byId] : reaches) {
        SCOPED_TRACE(theme);
        EXPECT_GE(byId.size(), 700u);
        std::vector<std::string> keptButMissed, refusedButReached;
        for (const auto& [id, reached] : byId) {
            if (IsUsablePageID(id) && !reached)
                keptButMissed.push_back(Shown(id));
            if (!IsUsablePageID(id) && reached && !RefusedToBeSafe(id))
                refusedButReached.push_back(Shown(id));
        }
        auto list = [](const std::vector<std::string>& v) {
            std::string s;
            for (const std::string& id : v)
                s += " [" + id + "]";
            return s;
        };
        EXPECT_TRUE(keptButMissed.empty())
            << keptButMissed.size()
            << " IDs kept whose links miss their page:" << list(keptButMissed);
        EXPECT_TRUE(refusedButReached.empty())
            << refusedButReached.size()
            << " IDs replaced whose links reach their page:" << list(refusedButReached);
    }
}

// A hand-made site file through the reader and the build: every link between
// its pages reaches a page, the usable IDs keep their file names and the
// others get made ones.
TEST_F(PageLinksInBrowser, ASiteFileWithUnreachableIdsBuildsLinksThatReachEveryPage) {
    const std::vector<std::string> kept = {"1234", "caf\xC3\xA9", "R&D", "a b", "it's"};
    const std::vector<std::string> replaced = {"12#3",   "50%",     "x?y",   "a\"b", "a\tb",
                                               "a\r\nb", "caf\xE9", "a&amp", "&#38;"};
    TSite handMade;
    handMade.Title = "Site";
    int n = 0;
    for (const auto* list : {&kept, &replaced})
        for (const std::string& id : *list)
            handMade.Pages.push_back({"T" + std::to_string(n++), "[page=T0]home[/page]", id});
    for (const TThemeInfo& theme : ScanThemes())
        if (theme.Title == "Paper")
            handMade.Theme = theme;
    TSiteModel model;
    ReadBack(handMade, model);
    ASSERT_EQ(model.Site.Theme.Title, "Paper");
    ASSERT_EQ(model.Site.Pages.size(), kept.size() + replaced.size());
    for (size_t i = 0; i < model.Site.Pages.size(); ++i) {
        const std::string& id = model.Site.Pages[i].ID;
        if (i < kept.size())
            EXPECT_EQ(id, kept[i]);
        else
            EXPECT_TRUE(std::regex_match(id, std::regex("[0-8]{4}")))
                << Shown(replaced[i - kept.size()]) << " became " << Shown(id);
    }

    const int internal = BuildAndFollow(model.Site).first;
    const int pages = static_cast<int>(model.Site.Pages.size());
    // A menu entry and Previous or Next to every page, and a page link home.
    EXPECT_GE(internal, pages * pages);
}

// A page file's name ("page" + ID + ".html") holds at most 255 bytes on this
// system's file systems: an ID is kept while its file name fits, and the site
// builds with every link reaching its page either way.
TEST_F(PageLinksInBrowser, AnIdIsKeptExactlyWhenItsFileNameFits) {
    auto times = [](const std::string& unit, size_t n) {
        std::string s;
        for (size_t i = 0; i < n; ++i)
            s += unit;
        return s;
    };
    const std::string sun = "\xE6\x97\xA5"; // U+65E5, three bytes
    struct Row {
        const char* name;
        std::string id;
        bool kept;
    } rows[] = {
        {"246 ASCII bytes", std::string(246, 'a'), true},
        {"247 ASCII bytes", std::string(247, 'b'), false},
        {"82 x U+65E5, 246 bytes", times(sun, 82), true},
        {"83 x U+65E5, 249 bytes", times(sun, 83), false},
        {"81 x U+65E5 and 3 ASCII, 246 bytes", times(sun, 81) + "xyz", true},
        {"1000 ASCII bytes", std::string(1000, 'c'), false},
    };
    TSite handMade;
    handMade.Title = "Site";
    handMade.Pages.push_back({"Home", "", "0000"});
    for (const Row& row : rows)
        handMade.Pages.push_back({row.name, "[page=Home]home[/page]", row.id});
    for (const TThemeInfo& theme : ShippedThemesAndBuiltIn()) {
        SCOPED_TRACE(theme.Title);
        handMade.Theme = theme;
        TSiteModel model;
        ReadBack(handMade, model);
        EXPECT_EQ(prompts_.Messages(), std::vector<std::string>{});
        ASSERT_EQ(model.Site.Pages.size(), std::size(rows) + 1);
        for (size_t i = 0; i < std::size(rows); ++i) {
            SCOPED_TRACE(rows[i].name);
            const std::string& id = model.Site.Pages[i + 1].ID;
            if (rows[i].kept)
                EXPECT_EQ(id, rows[i].id);
            else
                EXPECT_TRUE(std::regex_match(id, std::regex("[0-8]{4}"))) << id;
        }
        const int pages = static_cast<int>(model.Site.Pages.size());
        // Every page's menu names each other page.
        EXPECT_GE(BuildAndFollow(model.Site).second, pages * (pages - 1));
    }
}

} // namespace
