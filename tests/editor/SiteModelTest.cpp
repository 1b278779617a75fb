// The site model without a window: reset, built-in theme, pages, page IDs and
// page file names.
#include "editor/SiteModel.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {

bool IsMadeID(const std::string& id, size_t length = 4) {
    if (id.size() != length)
        return false;
    for (char c : id)
        if (c < '0' || c > '8')
            return false;
    return true;
}

TPage Page(std::string id, std::string title = "p") {
    return TPage{std::move(title), "", id};
}

// Every ID of `length` digits from "0" to "8", in counting order.
std::vector<std::string> AllIDs(size_t length) {
    std::vector<std::string> ids{""};
    for (size_t i = 0; i < length; ++i) {
        std::vector<std::string> longer;
        for (const std::string& id : ids)
            for (char c = '0'; c <= '8'; ++c)
                longer.push_back(id + c);
        ids = std::move(longer);
    }
    return ids;
}

class SiteModelTest : public ::testing::Test {
protected:
    SiteModelTest() {
        model.RefreshPageList = [this] { ++refreshes; };
    }
    // Freezes the clock so that every call falls into the same tick.
    void FreezeClock(std::uint32_t tick = 123456) {
        model.TickCount = [tick] { return tick; };
    }

    TSiteModel model;
    int refreshes = 0;
};

TEST_F(SiteModelTest, NewSiteResetsEverything) {
    TSite& site = model.Site;
    site.Title = "Mine";
    site.BottomLine = "bye";
    site.LastBuildDir = "/out/";
    site.Pages = {Page("1111"), Page("2222")};
    site.Extras = {TSiteExtra{"clock", {TOptionValue{"c", "", 1, 0}}}};
    site.Theme = TThemeInfo{
        "Blue", "Blue theme", "themes\\blue\\shot.jpg", "themes\\blue\\files\\", "files", "<t>",
        "<m>",  "<ma>"};

    model.NewSite();

    EXPECT_EQ(site.Title, "Untitled Site");
    EXPECT_EQ(site.BottomLine,
              "Made using [link=https://www.kestrune.example/weftora/]Kestrune Weftora[/link].");
    EXPECT_EQ(site.BottomLine, DefaultBottomLine());
    EXPECT_EQ(site.LastBuildDir, "");
    EXPECT_TRUE(site.Pages.empty());
    EXPECT_TRUE(site.Extras.empty());
    EXPECT_EQ(site.Theme.Title, "(default)");
    EXPECT_EQ(site.Theme.FilesPath, "");
    EXPECT_EQ(site.Theme.FilesDir, "");
    EXPECT_EQ(refreshes, 0); // the window refills its list as its own part of a reset

    // A fresh model is a reset site already.
    TSiteModel fresh;
    EXPECT_EQ(fresh.Site.Title, "Untitled Site");
    EXPECT_EQ(fresh.Site.Theme.Title, "(default)");
    EXPECT_EQ(fresh.Site.BottomLine, DefaultBottomLine());
}

TEST_F(SiteModelTest, DefaultThemeTextsAndClearedFiles) {
    model.Site.Theme = TThemeInfo{
        "Blue", "Blue theme", "themes\\blue\\shot.jpg", "themes\\blue\\files\\", "files", "<t>",
        "<m>",  "<ma>"};
    model.SetDefaultTheme();
    const TThemeInfo& t = model.Site.Theme;
    EXPECT_EQ(t.Title, "(default)");
    EXPECT_EQ(t.Info, "Default theme");
    EXPECT_EQ(t.Template,
              "<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"
              "%%EXTRAS_HEADSTART%%<title>%%TITLE%%</title>%%EXTRAS_HEADEND%%</head><body>"
              "%%EXTRAS_BODYSTART%%<h1>%%SITETITLE%%</h1><hr>%%MENU%%<hr><h2>%%PAGETITLE%%<br>"
              "</h2>%%BODY%%<hr>%%BOTTOMLINE%% %%EXTRAS_BODYEND%%</body>");
    EXPECT_EQ(t.MenuItem, "* <a href=\"%%MENUITEMURL%%\">%%MENUITEM%%</a><br>");
    EXPECT_EQ(t.MenuItem.size(), 48u);
    EXPECT_EQ(t.MenuItemActive, "* %%MENUITEM%%<br>");
    // No screenshot and no files folder of the theme chosen before.
    EXPECT_EQ(t.ShotFile, "");
    EXPECT_EQ(t.FilesPath, "");
    EXPECT_EQ(t.FilesDir, "");
}

TEST_F(SiteModelTest, AddNewPageAppendsAnUntitledPageAndRefreshes) {
    model.Site.Pages = {Page("0001", "Untitled Page")};
    model.AddNewPage();
    model.AddNewPage();
    ASSERT_EQ(model.Site.Pages.size(), 3u);
    EXPECT_EQ(refreshes, 2);
    EXPECT_EQ(model.Site.Pages[0].ID, "0001");
    for (size_t i = 1; i < 3; ++i) {
        SCOPED_TRACE(i);
        const TPage& p = model.Site.Pages[i];
        EXPECT_EQ(p.Title, "Untitled Page");
        EXPECT_EQ(p.Code, "Place [i]Untitled Page[/i]'s code here!");
        EXPECT_TRUE(IsMadeID(p.ID)) << p.ID;
    }
    EXPECT_NE(model.Site.Pages[1].ID, model.Site.Pages[2].ID);
    EXPECT_NE(model.Site.Pages[1].ID, "0001");
}

TEST_F(SiteModelTest, IdsWithinOneTickStayUnique) {
    FreezeClock();
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i)
        model.AddNewPage();
    for (const TPage& p : model.Site.Pages) {
        EXPECT_TRUE(IsMadeID(p.ID)) << p.ID;
        EXPECT_TRUE(seen.insert(p.ID).second) << "duplicate " << p.ID;
    }
    EXPECT_EQ(seen.size(), 200u);
}

TEST_F(SiteModelTest, IdsAreComparedExactlyAgainstReadIds) {
    FreezeClock();
    const std::string first = model.MakePageID(); // what this tick draws first
    ASSERT_TRUE(IsMadeID(first)) << first;
    EXPECT_EQ(model.MakePageID(), first); // same tick, nothing taken: same draw

    // IDs a site file may hold that resemble the draw but are not equal to it
    // leave it free.
    std::string numericTwin = first;
    while (numericTwin.size() > 1 && numericTwin[0] == '0')
        numericTwin.erase(0, 1);
    if (numericTwin == first)
        numericTwin = "0" + first;
    model.Site.Pages = {Page("9999"), Page(first + "0"), Page(first.substr(0, 3)),
                        Page(numericTwin), Page("99999")};
    EXPECT_EQ(model.MakePageID(), first);

    // Once a page holds it, the same tick gives another.
    model.Site.Pages.push_back(Page(first));
    const std::string second = model.MakePageID();
    EXPECT_TRUE(IsMadeID(second)) << second;
    EXPECT_NE(second, first);
}

TEST_F(SiteModelTest, ReseedsFromTheTickOnEveryCall) {
    std::uint32_t tick = 1;
    model.TickCount = [&tick] { return tick; };
    std::set<std::string> draws;
    for (tick = 1; tick <= 20; ++tick)
        draws.insert(model.MakePageID());
    EXPECT_GT(draws.size(), 1u); // different ticks, different seeds
    tick = 7;
    const std::string again = model.MakePageID();
    EXPECT_EQ(model.MakePageID(), again);
}

TEST_F(SiteModelTest, LastFreeFourDigitIdIsFound) {
    FreezeClock();
    std::vector<std::string> ids = AllIDs(4);
    ASSERT_EQ(ids.size(), 6561u);
    const std::string last = ids[4321];
    ids.erase(ids.begin() + 4321);
    for (const std::string& id : ids)
        model.Site.Pages.push_back(Page(id));
    // Pages whose IDs cannot be drawn do not count towards a full set.
    model.Site.Pages.push_back(Page("9999"));
    model.Site.Pages.push_back(Page("12345"));
    EXPECT_EQ(model.MakePageID(), last);
}

TEST_F(SiteModelTest, FiveDigitIdOnceAllFourDigitIdsAreTaken) {
    FreezeClock();
    for (const std::string& id : AllIDs(4))
        model.Site.Pages.push_back(Page(id));
    model.AddNewPage();
    ASSERT_EQ(model.Site.Pages.size(), 6562u);
    const std::string made = model.Site.Pages.back().ID;
    EXPECT_TRUE(IsMadeID(made, 5)) << made;

    model.AddNewPage();
    const std::string next = model.Site.Pages.back().ID;
    EXPECT_TRUE(IsMadeID(next, 5)) << next;
    EXPECT_NE(next, made);
}

// Giving a whole site its missing IDs at once makes exactly the IDs that
// MakePageID would make page after page, with the clock standing still,
// moving now and then, and across the step from four digits to five.
TEST_F(SiteModelTest, MissingIdsAreTheOnesMakePageIdMakesOneByOne) {
    struct Row {
        const char* name;
        size_t heldFourDigit;   // pages holding the first of all four-digit IDs
        size_t missing;         // pages without an ID after them
        std::uint32_t ticksPer; // IDs drawn within one tick
    } rows[] = {
        {"frozen clock", 0, 300, 1000000},
        {"moving clock", 0, 300, 7},
        {"last few four-digit IDs", 6556, 12, 1000000},
        {"last few, moving clock", 6556, 12, 2},
    };
    const std::vector<std::string> all = AllIDs(4);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto sitePages = [&] {
            std::vector<TPage> pages;
            for (size_t i = 0; i < row.heldFourDigit; ++i)
                pages.push_back(Page(all[i]));
            pages.push_back(Page("9999"));
            for (size_t i = 0; i < row.missing; ++i)
                pages.push_back(Page(i % 3 ? "" : "x" + std::to_string(i)));
            return pages;
        };
        auto clock = [&row](std::uint32_t& calls) {
            return [&calls, &row] { return 5000 + calls++ / row.ticksPer; };
        };

        std::uint32_t oneCalls = 0, batchCalls = 0;
        TSiteModel one;
        one.TickCount = clock(oneCalls);
        one.Site.Pages = sitePages();
        for (TPage& page : one.Site.Pages)
            if (page.ID.empty())
                page.ID = one.MakePageID();

        TSiteModel batch;
        batch.TickCount = clock(batchCalls);
        batch.Site.Pages = sitePages();
        batch.GiveMissingPageIDs();

        ASSERT_EQ(batch.Site.Pages.size(), one.Site.Pages.size());
        for (size_t i = 0; i < one.Site.Pages.size(); ++i)
            ASSERT_EQ(batch.Site.Pages[i].ID, one.Site.Pages[i].ID) << "page " << i;
        EXPECT_EQ(batchCalls, oneCalls);
    }
}

// More pages than there are four-digit IDs: every page gets an ID no other
// page has, four digits while any is free, then five, then six.
TEST_F(SiteModelTest, ASiteBeyondTheFourDigitIdsGetsLongerUniqueIds) {
    FreezeClock();
    const size_t count = 6561 + 59049 + 1000;
    model.Site.Pages.assign(count, Page(""));
    model.GiveMissingPageIDs();
    std::set<std::string> seen;
    for (size_t i = 0; i < count; ++i) {
        const std::string& id = model.Site.Pages[i].ID;
        const size_t length = i < 6561 ? 4 : i < 6561 + 59049 ? 5 : 6;
        ASSERT_TRUE(IsMadeID(id, length)) << i << ": " << id;
        ASSERT_TRUE(seen.insert(id).second) << "duplicate " << id;
    }
}

TEST_F(SiteModelTest, DeletePageKeepsOrderAndRefreshes) {
    struct Row {
        const char* name;
        std::vector<std::string> ids;
        int index;
        std::vector<std::string> left;
    };
    const Row rows[] = {
        {"first", {"a", "b", "c"}, 0, {"b", "c"}},
        {"middle", {"a", "b", "c"}, 1, {"a", "c"}},
        {"last", {"a", "b", "c"}, 2, {"a", "b"}},
        {"only", {"a"}, 0, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        model.Site.Pages.clear();
        for (const std::string& id : row.ids)
            model.Site.Pages.push_back(Page(id, "title " + id));
        refreshes = 0;
        model.DeletePage(row.index);
        EXPECT_EQ(refreshes, 1);
        std::vector<std::string> left;
        for (const TPage& p : model.Site.Pages) {
            EXPECT_EQ(p.Title, "title " + p.ID);
            left.push_back(p.ID);
        }
        EXPECT_EQ(left, row.left);
    }
}

TEST_F(SiteModelTest, PageFileNamesFollowPositions) {
    model.Site.Pages = {Page("3623"), Page("0357"), Page("9x")};
    EXPECT_EQ(model.PageFileName(0), "index.html");
    EXPECT_EQ(model.PageFileName(1), "page0357.html");
    EXPECT_EQ(PageFileName(model.Site, 2), "page9x.html");

    model.DeletePage(0);
    EXPECT_EQ(model.PageFileName(0), "index.html");
    EXPECT_EQ(model.PageFileName(1), "page9x.html");
}

TEST_F(SiteModelTest, WorksWithoutARefreshCallback) {
    model.RefreshPageList = nullptr;
    model.AddNewPage();
    model.DeletePage(0);
    EXPECT_TRUE(model.Site.Pages.empty());
}

} // namespace
