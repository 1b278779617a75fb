// Builds made on several threads against builds made on one, and both against
// the pages made one after another by GeneratePage in one context: every file
// byte for byte, every box in order, the modified-files list, and the page a
// failing build stops at. The sites: the shipped samples with their extras, a
// site full of markup warnings, a site whose templates, titles and code use
// every placeholder (so that the menu, the extras texts and the menu entry
// values carry over from page to page), and random small sites.
#include "catalogue/ExtrasCatalogue.h"
#include "editor/Markup.h"
#include "editor/PageGeneration.h"
#include "editor/SiteBuild.h"
#include "editor/SiteFile.h"
#include "editor/SiteModel.h"
#include "platform/FileSystem.h"
#include "platform/Prompts.h"
#include "store/DataStorageUnit.h"
#include "tests/support/TempDir.h"
#include "tests/support/TemplatePlaceholders.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using kw::test::kTemplatePlaceholders;

using Names = std::vector<std::string>;

// Everything a build showed and left behind.
struct Outcome {
    std::optional<Names> listed; // nullopt: the build failed
    Names messages;              // every box, in order; a failure's text last
    std::map<std::string, std::string> files;
};

std::map<std::string, std::string> FilesIn(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file())
            continue;
        std::string bytes;
        EXPECT_TRUE(kw::ReadWholeFile(entry.path().string(), bytes));
        files[fs::relative(entry.path(), folder).string()] = bytes;
    }
    return files;
}

Outcome Build(TSite site, const fs::path& folder, unsigned workers) {
    kw::ScriptedPrompts prompts;
    prompts.QueueYesNo(true);
    Outcome outcome;
    try {
        BuildSite(
            site, folder.string() + "/", prompts,
            [&](const Names& files) { outcome.listed = files; }, workers);
    } catch (const std::exception& e) {
        prompts.ShowMessage(e.what());
    }
    outcome.messages = prompts.Messages();
    outcome.files = FilesIn(folder);
    return outcome;
}

// The pages and boxes of a build made the plain way: one context, one page
// after another.
struct Reference {
    std::vector<std::string> pages;
    Names messages;
};

Reference MakeReference(const TSite& site) {
    kw::ScriptedPrompts prompts;
    kw::ScopedPrompts use(prompts);
    Reference reference;
    TBuildContext context;
    context.Site = &site;
    context.BottomLineHtml =
        TranslateMarkup(site.BottomLine, "", site,
                        [&](const std::string& warning) { prompts.ShowMessage(warning); });
    for (int i = 0; i < static_cast<int>(site.Pages.size()); ++i) {
        std::string page;
        GeneratePage(context, i, page);
        reference.pages.push_back(page);
    }
    reference.messages = prompts.Messages();
    return reference;
}

// Builds `site` with one worker and with several into two folders that start
// alike, and compares the two with each other and with the plain reference.
// `before` is what each folder holds before the build.
void ExpectSameBuilds(const TSite& site, const std::map<std::string, std::string>& before = {}) {
    kwtest::TempDir dir;
    const fs::path one = dir.path() / "one";
    const fs::path many = dir.path() / "many";
    for (const fs::path& folder : {one, many}) {
        fs::create_directory(folder);
        for (const auto& [name, bytes] : before)
            dir.Write((folder.filename() / name).string(), bytes);
    }
    const Outcome single = Build(site, one, 1);
    const Outcome parallel = Build(site, many, 8);
    EXPECT_EQ(single.listed, parallel.listed);
    EXPECT_EQ(single.messages, parallel.messages);
    EXPECT_EQ(single.files.size(), parallel.files.size());
    for (const auto& [name, bytes] : single.files) {
        const auto other = parallel.files.find(name);
        ASSERT_NE(other, parallel.files.end()) << name;
        EXPECT_TRUE(other->second == bytes) << name << " differs";
    }

    const Reference reference = MakeReference(site);
    EXPECT_EQ(single.messages, reference.messages);
    ASSERT_TRUE(single.listed) << single.messages.back();
    // The last page of a file name holds it.
    std::map<std::string, std::string> pages;
    Names listed;
    for (int i = 0; i < static_cast<int>(site.Pages.size()); ++i) {
        const std::string name = PageFileName(site, i);
        auto old = pages.find(name);
        const std::string previous = old != pages.end()   ? old->second
                                     : before.count(name) ? before.at(name)
                                                          : std::string();
        const bool existed = old != pages.end() || before.count(name);
        if (!existed || JoinTextLines(previous) != JoinTextLines(reference.pages[i]))
            listed.push_back(name);
        pages[name] = reference.pages[i];
    }
    EXPECT_EQ(*single.listed, listed);
    for (const auto& [name, bytes] : pages)
        EXPECT_TRUE(single.files.count(name) && single.files.at(name) == bytes) << name;
}

// Builds `site` twice into one folder per worker count, changing it in
// between with `change`, and compares the second builds.
template <typename Change> void ExpectSameRebuilds(TSite site, Change change) {
    kwtest::TempDir dir;
    const fs::path one = dir.path() / "one";
    fs::create_directory(one);
    Build(site, one, 1);
    const std::map<std::string, std::string> before = FilesIn(one);
    change(site);
    ExpectSameBuilds(site, before);
}

TSite SiteOf(std::vector<TPage> pages, std::string pageTemplate, std::string item,
             std::string active) {
    TSite site;
    site.Title = "Site";
    site.BottomLine = "Bottom [b]line[/b]";
    site.Pages = std::move(pages);
    site.Theme.Title = "Test";
    site.Theme.Template = std::move(pageTemplate);
    site.Theme.MenuItem = std::move(item);
    site.Theme.MenuItemActive = std::move(active);
    return site;
}

std::string AllPlaceholders(const std::string& between) {
    std::string text;
    for (const char* placeholder : kTemplatePlaceholders)
        text += std::string(placeholder) + between;
    return text;
}

} // namespace

TEST(ParallelBuild, ShippedSamplesWithTheirExtras) {
    const fs::path old = fs::current_path();
    fs::current_path(KW_DATA_DIR);
    const std::vector<TExtra> saved = ExtrasCatalogue;
    kw::ScriptedPrompts prompts;
    kw::ScopedPrompts use(prompts);
    LoadExtras();
    int sites = 0;
    for (const kw::DirEntry& e : kw::ListDirectory("sites")) {
        if (!e.name.ends_with(".weftorasite"))
            continue;
        SCOPED_TRACE(e.name);
        ++sites;
        TKrnDataStorage store;
        ASSERT_TRUE(store.LoadFromFile("sites\\" + e.name));
        TSiteModel model;
        ReadSiteTree(store, model);
        ASSERT_FALSE(model.Site.Extras.empty());
        ExpectSameBuilds(model.Site);
        ExpectSameRebuilds(model.Site, [](TSite& site) {
            site.Pages[1].Code += "\r\nmore";
            std::swap(site.Pages[0], site.Pages.back());
        });
    }
    EXPECT_GE(sites, 1);
    EXPECT_TRUE(prompts.Messages().empty());
    ExtrasCatalogue = saved;
    fs::current_path(old);
}

TEST(ParallelBuild, MarkupWarningsComeInPageOrder) {
    std::vector<TPage> pages;
    for (int i = 0; i < 40; ++i) {
        const std::string n = std::to_string(i);
        pages.push_back({"Page " + n,
                         i % 3 ? "[item]" + n + "[/item] [b]x[/i] [linkitem=a]y[/linkitem]" : n,
                         "id" + n});
    }
    TSite site =
        SiteOf(pages, "%%MENU%%|%%BODY%%|%%BOTTOMLINE%%", "[%%MENUITEM%%]", "<%%MENUITEM%%>");
    site.BottomLine = "[item]bottom[/b]";
    ExpectSameBuilds(site);
}

TEST(ParallelBuild, EveryPlaceholderEverywhereCarriesOverAlike) {
    kwtest::TempDir dir(true);
    const std::vector<TExtra> saved = ExtrasCatalogue;
    TExtraOption option;
    option.Name = "v";
    option.Kind = otString;
    ExtrasCatalogue = {TExtra{"e", "E", "info", "extras\\e\\", {option}}};
    const char* const fragments[] = {"headstart.html", "headend.html",       "bodystart.html",
                                     "bodyend.html",   "beforecontent.html", "aftercontent.html"};
    for (const char* fragment : fragments)
        dir.Write(std::string("extras/e/") + fragment,
                  std::string(fragment) + " $$v$$ %%MENUITEMNUMBER%% %%PAGETITLE%%\n");

    struct Row {
        std::string name;
        std::string item;  // the menu item template
        std::string title; // every third page's title
        std::string template_;
    };
    std::vector<Row> rows = {
        {"every placeholder in every template", AllPlaceholders("/"), "T", AllPlaceholders("\n")},
        {"the menu only through titles", "(%%MENUITEM%%)", "%%MENU%%+%%EXTRAS_HEADEND%%",
         "%%TITLE%% %%MENU%% %%MENUITEM%%"},
        {"the extras only in items", "<%%EXTRAS_BODYEND%%%%MENUITEMURL%%>", "T",
         "%%MENU%%%%EXTRAS_BODYSTART%%"},
        {"placeholders made of two halves", "%%MENU%%ITEM%%|%%ME", "NU%%",
         "%%PAGETITLE%%MENU%%%%BODY%%"},
    };
    // Each placeholder alone in the items: those that differ from page to
    // page must keep an item from being made once for all pages.
    for (const char* placeholder : kTemplatePlaceholders)
        rows.push_back({placeholder, std::string("(") + placeholder + "|%%MENUITEM%%)", "T",
                        std::string("%%MENU%%|") + placeholder});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<TPage> pages;
        for (int i = 0; i < 4; ++i) {
            const std::string n = std::to_string(i);
            pages.push_back({i % 3 == 1 ? row.title : "P" + n,
                             "code " + n + " %%NEXT%% %%MENU%% [title] [sitetitle]", n});
        }
        TSite site = SiteOf(pages, row.template_, row.item, "*" + row.item);
        site.Title = "S %%PAGEFILE%%";
        site.BottomLine = "%%MENUITEMNUMBER%% [title]";
        site.Extras = {TSiteExtra{"e", {TOptionValue{"v", "<\"&>", 0, 0}}}};
        ExpectSameBuilds(site);
        ExpectSameRebuilds(site, [](TSite& changed) { changed.Pages[2].Title += "!"; });
    }
    ExtrasCatalogue = saved;
}

TEST(ParallelBuild, RandomSmallSites) {
    std::mt19937 random(20261214);
    auto pick = [&](const std::vector<std::string>& words) {
        return words[std::uniform_int_distribution<std::size_t>(0, words.size() - 1)(random)];
    };
    auto count = [&](int most) { return std::uniform_int_distribution<int>(0, most)(random); };
    // No text holds "MENU": titles and code that bring in the previous menu
    // would grow the pages past any sensible size.
    const std::vector<std::string> text = {"a",   "b\r\n",      "\n",     "[b]",  "[/b]",
                                           "[i]", "[item]",     "[list]", "[/x]", "[title]",
                                           "%%",  "%%PAGEFILE", "ITEM%%", "&<",   "%%NEXT%%",
                                           "\r",  "[page=P1]",  "[[",     "]",    "%"};
    std::vector<std::string> parts(std::begin(kTemplatePlaceholders),
                                   std::end(kTemplatePlaceholders));
    parts.insert(parts.end(), {"x", "\r\n", "%", "%%", "MENU%%", "<a>"});
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        auto words = [&](const std::vector<std::string>& from, int most) {
            std::string out;
            for (int i = count(most); i > 0; --i)
                out += pick(from);
            return out;
        };
        const int pageCount = 1 + count(7);
        std::vector<TPage> pages;
        for (int i = 0; i < pageCount; ++i) {
            // Now and then two pages share an ID, and so a file.
            const std::string id = count(5) == 0 ? "dup" : std::to_string(i);
            pages.push_back({"P" + std::to_string(i) + words(text, 2), words(text, 12), id});
        }
        // Only the current page's item may bring in the previous menu, and
        // once: else every page would hold several copies of the one before.
        std::string item = words(parts, 4);
        std::string active = words(parts, 4);
        auto menus = [](const std::string& t) {
            int n = 0;
            for (std::size_t at = t.find("MENU%%"); at != std::string::npos;
                 at = t.find("MENU%%", at + 1))
                ++n;
            return n;
        };
        if (menus(item) > 0 || menus(active) > 1)
            continue;
        TSite site = SiteOf(pages, words(parts, 8), item, active);
        site.Title = words(text, 2);
        site.BottomLine = words(text, 4);
        std::map<std::string, std::string> before;
        if (count(1))
            before["index.html"] = "old\r\n";
        ExpectSameBuilds(site, before);
    }
}

TEST(ParallelBuild, AFailureStopsAtTheSamePageWithTheSameBox) {
    struct Row {
        const char* name;
        std::string item;    // the menu item template
        const char* folder;  // a folder made where this page file belongs
        int stop;            // the first page not written
        std::string message; // the one box
    } rows[] = {
        {"a page file that cannot be created", "[%%MENUITEM%%]", "page12.html", 12,
         "page12.html: the file cannot be created"},
        // Every menu holds 30 copies of the one before: page 5's would pass
        // the limit.
        {"a page past the size limit", "x%%MENU%%", nullptr, 5,
         "The page \"P5\" (page5.html) would be larger than 256 MiB; the build stops at this "
         "page."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<TPage> pages;
        for (int i = 0; i < 30; ++i)
            pages.push_back(
                {"P" + std::to_string(i), i == 20 ? "[item]late" : "x", std::to_string(i)});
        const TSite site = SiteOf(pages, "%%MENU%%", row.item, "<%%MENUITEM%%>");
        for (unsigned workers : {1u, 8u}) {
            SCOPED_TRACE(workers);
            kwtest::TempDir dir;
            if (row.folder)
                fs::create_directories(dir.path() / row.folder);
            const Outcome outcome = Build(site, dir.path(), workers);
            EXPECT_FALSE(outcome.listed);
            ASSERT_EQ(outcome.messages.size(), 1u);
            EXPECT_NE(outcome.messages[0].find(row.message), std::string::npos)
                << outcome.messages[0];
            for (int i = 0; i < 30; ++i)
                EXPECT_EQ(outcome.files.count(PageFileName(site, i)), i < row.stop ? 1u : 0u) << i;
        }
    }
}

// Notes, for every box, which page files exist at that moment.
class FileWatchingPrompts : public kw::ScriptedPrompts {
public:
    FileWatchingPrompts(fs::path folder, Names files)
        : folder_(std::move(folder)), files_(std::move(files)) {}
    void ShowMessage(const std::string& text) override {
        ScriptedPrompts::ShowMessage(text);
        std::string there;
        for (const std::string& file : files_)
            there += fs::exists(folder_ / file) ? '1' : '0';
        seen.push_back(there);
    }
    Names seen;

private:
    fs::path folder_;
    Names files_;
};

TEST(ParallelBuild, APageIsWrittenOnlyAfterItsWarningsWereShown) {
    kwtest::TempDir dir;
    std::vector<TPage> pages;
    for (int i = 0; i < 6; ++i)
        pages.push_back({"P" + std::to_string(i), i % 2 ? "[item]" : "x", std::to_string(i)});
    TSite site = SiteOf(pages, "%%MENU%%", "[%%MENUITEM%%]", "<%%MENUITEM%%>");
    site.BottomLine = "";
    Names files;
    for (int i = 0; i < 6; ++i)
        files.push_back(PageFileName(site, i));
    FileWatchingPrompts prompts(dir.path(), files);
    prompts.QueueYesNo(true);
    ASSERT_TRUE(BuildSite(site, dir.path().string(), prompts, nullptr, 8));
    EXPECT_EQ(prompts.seen, (Names{"100000", "111000", "111110"}));
}
