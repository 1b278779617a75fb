// Page generation: the page file's banner and line ends, the placeholder
// passes and their order, the menu, previous and next links, the extras code
// from fragment files, and the reading of whole text files.
#include "editor/PageGeneration.h"

#include "editor/SiteModel.h"
#include "platform/Prompts.h"
#include "store/DataStorageUnit.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Last line of every page file, after the CR LF that ends the expanded template.
const std::string kEnd = "</html>\r\n";

// Builds the thirteen-line banner every page file starts with, each line ending in CR LF. The
// address line is padded so its closing * sits in column 60: an address line of 40 characters gets
// 19 blanks and the *. From 58 characters on only one blank is added, so the width holds only
// while the address is at most 44 characters.
std::string ExpectedBanner() {
    const std::string blanks(59, ' ');
    std::string address = "* Get it from " + ProductWebAddress;
    address += std::string(address.size() < 58 ? 59 - address.size() : 1, ' ') + "*";
    return "<html>\r\n"
           "<!--\r\n"
           "\r\n"
           "***\r\n"
           "* Made with Kestrune Weftora                               *\r\n"
           "*                                                          *\r\n"
           "* Small, fast web sites from                               *\r\n"
           "* simple pages in minutes.                                 *\r\n"
           "*                                                          *\r\n" +
           address +
           "\r\n"
           "                                                         ***\r\n"
           "\r\n"
           "-->\r\n";
}

// Arguments come as title then ID, while TPage holds title, code, ID. The code defaults to a word
// so the body is never empty.
TPage Page(std::string title, std::string id, std::string code = "text") {
    return TPage{std::move(title), std::move(code), std::move(id)};
}

// By default the theme shows only the body. Other menu entries are wrapped in [ ] and the active
// page's entry in < >, so the two can be told apart.
TSite SiteOf(std::vector<TPage> pages, std::string pageTemplate = "%%BODY%%",
             std::string item = "[%%MENUITEM%%]", std::string active = "<%%MENUITEM%%>") {
    TSite site;
    site.Title = "Site";
    site.Pages = std::move(pages);
    site.Theme.Template = std::move(pageTemplate);
    site.Theme.MenuItem = std::move(item);
    site.Theme.MenuItemActive = std::move(active);
    return site;
}

// Generates every page in list order with one context, as a build does.
std::vector<std::string> BuildAll(TBuildContext& context) {
    std::vector<std::string> pages;
    // One context serves all pages, so values set while generating a page are still there for the
    // next; the carry-over test relies on this.
    for (int i = 0; i < static_cast<int>(context.Site->Pages.size()); ++i) {
        std::string out;
        // GeneratePage appends to out, which starts empty here.
        GeneratePage(context, i, out);
        pages.push_back(out);
    }
    return pages;
}

// The expanded template alone, from a whole page file.
std::string Content(const std::string& page) {
    // A page file is the banner, the expanded template, CR LF and kEnd; both ends are checked
    // before the middle is cut out.
    const std::string banner = ExpectedBanner();
    EXPECT_EQ(page.substr(0, banner.size()), banner);
    EXPECT_GE(page.size(), banner.size() + 2 + kEnd.size());
    EXPECT_EQ(page.substr(page.size() - 2 - kEnd.size()), "\r\n" + kEnd);
    return page.substr(banner.size(), page.size() - banner.size() - 2 - kEnd.size());
}

} // namespace

TEST(PageGeneration, BannerTemplateAndClosingLineByteForByte) {
    const std::string banner = ExpectedBanner();
    // Within this size the address line pads to exactly 60, so the seven boxed banner lines, fifth
    // to eleventh, share one width.
    ASSERT_LE(ProductWebAddress.size(), 44u);
    size_t start = 0;
    for (int line = 1; line <= 13; ++line) {
        const size_t end = banner.find("\r\n", start);
        if (line >= 5 && line <= 11) {
            SCOPED_TRACE(line);
            EXPECT_EQ(end - start, 60u);
        }
        start = end + 2;
    }

    // A template without placeholders goes in unchanged, line ends and all.
    const std::string pageTemplate = "<body>\r\nplain\nhtml %% %%title%%</body>";
    TSite site = SiteOf({Page("Home", "1234")}, pageTemplate);
    TBuildContext context;
    context.Site = &site;
    // The prefix shows that GeneratePage appends to what out already holds.
    std::string out = "kept:";
    GeneratePage(context, 0, out);
    // The template's lone LF and its unmatched or lower-case %% forms are written unchanged.
    EXPECT_EQ(out, "kept:" + banner + pageTemplate + "\r\n" + kEnd);
}

TEST(ExpandTemplate, ReplacesEveryPlaceholderAtEveryOccurrenceCaseSensitively) {
    // Every placeholder is replaced at every occurrence by its context field. The site title comes
    // from the site, and the entry number is written in decimal with its sign.
    TSite site;
    site.Title = "ST";
    TBuildContext context;
    context.Site = &site;
    context.PageTitleFull = "TF";
    context.PageTitle = "PT";
    context.PageFile = "PF";
    context.Body = "BO";
    context.BottomLineHtml = "BL";
    context.MenuEntryTitle = "MT";
    context.MenuEntryUrl = "MU";
    context.MenuEntryInfo = "MI";
    context.MenuEntryNumber = -42;
    context.Menu = "ME";
    context.Previous = "PR";
    context.Next = "NE";
    context.HeadStart = "HS";
    context.HeadEnd = "HE";
    context.BodyStart = "BS";
    context.BodyEnd = "BE";
    const std::string all = "%%TITLE%%|%%PAGETITLE%%|%%SITETITLE%%|%%PAGEFILE%%|%%BODY%%|"
                            "%%BOTTOMLINE%%|%%MENUITEM%%|%%MENUITEMURL%%|%%MENUITEMINFO%%|"
                            "%%MENUITEMNUMBER%%|%%MENU%%|%%PREVIOUS%%|%%NEXT%%|"
                            "%%EXTRAS_HEADSTART%%|%%EXTRAS_HEADEND%%|%%EXTRAS_BODYSTART%%|"
                            "%%EXTRAS_BODYEND%%";
    const std::string expanded = "TF|PT|ST|PF|BO|BL|MT|MU|MI|-42|ME|PR|NE|HS|HE|BS|BE";
    EXPECT_EQ(ExpandTemplate(context, all + "\r\n" + all), expanded + "\r\n" + expanded);
    // Matching is exact and case sensitive: in %%%BODY%%% the outer % signs stay around the body.
    EXPECT_EQ(ExpandTemplate(context, "%%title%% %%Body%% %%%BODY%%% %%TITLE %%"),
              "%%title%% %%Body%% %BO% %%TITLE %%");
    EXPECT_EQ(ExpandTemplate(context, ""), "");
}

TEST(ExpandTemplate, LaterPassesSeeEarlierInsertionsButNotTheReverse) {
    // Each placeholder gets one pass, in the fixed order of the next test's list. A value inserted
    // by a pass is searched by later passes but not by its own or earlier ones. So a title holding
    // %%MENU%% gets the menu, while a body holding %%TITLE%% keeps it.
    struct Row {
        const char* name;
        // Pointer to the context field a row sets, so one loop can try each field.
        std::string TBuildContext::*field;
        std::string value;
        std::string text;
        std::string expected;
    };
    // The last row traces a join: %%PAGETITLE%% becomes %%NE, which meets the following XT%% to
    // form %%NEXT%%, and the later NEXT pass turns that into <next>.
    const std::vector<Row> rows = {
        {"title holding the menu", &TBuildContext::PageTitle, "a%%MENU%%b", "%%PAGETITLE%%",
         "a<menu>b"},
        {"full title holding the menu", &TBuildContext::PageTitleFull, "S - %%MENU%%", "%%TITLE%%",
         "S - <menu>"},
        {"body holding next", &TBuildContext::Body, "go %%NEXT%%", "%%BODY%%", "go <next>"},
        {"body holding the title stays", &TBuildContext::Body, "x%%TITLE%%", "%%BODY%%",
         "x%%TITLE%%"},
        {"own placeholder not searched again", &TBuildContext::PageTitleFull, "%%TITLE%%",
         "%%TITLE%%%%TITLE%%", "%%TITLE%%%%TITLE%%"},
        {"entry title holding its url", &TBuildContext::MenuEntryTitle, "%%MENUITEMURL%%",
         "%%MENUITEM%%", "<url>"},
        {"next holding the body stays", &TBuildContext::Next, "%%BODY%%", "%%NEXT%%", "%%BODY%%"},
        {"menu holding extras", &TBuildContext::Menu, "m%%EXTRAS_BODYEND%%", "%%MENU%%", "m<be>"},
        {"split placeholder joined by a value", &TBuildContext::PageTitle, "%%NE",
         "%%PAGETITLE%%XT%%", "<next>"},
    };
    TSite site;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TBuildContext context;
        context.Site = &site;
        context.Menu = "<menu>";
        context.Next = "<next>";
        context.MenuEntryUrl = "<url>";
        context.BodyEnd = "<be>";
        // The marked values let the expected text show which later pass replaced what the row's
        // field inserted.
        context.*row.field = row.value;
        EXPECT_EQ(ExpandTemplate(context, row.text), row.expected);
    }
}

// The expansion against the plainest reading of its rule: one
// find-and-replace over the whole text per placeholder, in order. Random
// texts and values of placeholders, their halves, stray "%" and long runs of
// plain text, so that occurrences fall early, late, side by side and
// overlapping.
TEST(ExpandTemplate, AgreesWithOneFindAndReplacePerPlaceholder) {
    // The list is in pass order. A null member marks the two values that come from elsewhere: the
    // site title, and the entry number, which is set to the round.
    const std::vector<std::pair<std::string, std::string TBuildContext::*>> fields = {
        {"%%TITLE%%", &TBuildContext::PageTitleFull},
        {"%%PAGETITLE%%", &TBuildContext::PageTitle},
        {"%%SITETITLE%%", nullptr},
        {"%%PAGEFILE%%", &TBuildContext::PageFile},
        {"%%BODY%%", &TBuildContext::Body},
        {"%%BOTTOMLINE%%", &TBuildContext::BottomLineHtml},
        {"%%MENUITEM%%", &TBuildContext::MenuEntryTitle},
        {"%%MENUITEMURL%%", &TBuildContext::MenuEntryUrl},
        {"%%MENUITEMINFO%%", &TBuildContext::MenuEntryInfo},
        {"%%MENUITEMNUMBER%%", nullptr},
        {"%%MENU%%", &TBuildContext::Menu},
        {"%%PREVIOUS%%", &TBuildContext::Previous},
        {"%%NEXT%%", &TBuildContext::Next},
        {"%%EXTRAS_HEADSTART%%", &TBuildContext::HeadStart},
        {"%%EXTRAS_HEADEND%%", &TBuildContext::HeadEnd},
        {"%%EXTRAS_BODYSTART%%", &TBuildContext::BodyStart},
        {"%%EXTRAS_BODYEND%%", &TBuildContext::BodyEnd},
    };
    // Pieces include halves of placeholders and stray %, so joins between pieces, and between
    // inserted values and text, form new placeholders.
    std::vector<std::string> parts = {
        "%", "%%", "x", "MENU%%", "%%ME", "NU", std::string(300, 'p')};
    for (const auto& field : fields)
        parts.push_back(field.first);
    // Fixed seed, so a failing round can be reproduced from its number.
    std::mt19937 random(7);
    // Joins up to most random pieces; a count of 0 gives an empty text.
    auto text = [&](int most) {
        std::string out;
        for (int i = std::uniform_int_distribution<int>(0, most)(random); i > 0; --i)
            out += parts[std::uniform_int_distribution<std::size_t>(0, parts.size() - 1)(random)];
        return out;
    };
    // Reference replace: left to right, non-overlapping, resuming after each match in the text
    // being searched, so an inserted value is never searched for its own key.
    auto replaceAll = [](std::string s, const std::string& key, const std::string& value) {
        std::string out;
        std::size_t from = 0;
        for (std::size_t at = s.find(key); at != std::string::npos; at = s.find(key, from)) {
            out += s.substr(from, at - from) + value;
            from = at + key.size();
        }
        return out + s.substr(from);
    };
    TSite site;
    for (int round = 0; round < 3000; ++round) {
        TBuildContext context;
        context.Site = &site;
        // Each round sets fresh random values for every field and a source of up to 12 pieces.
        site.Title = text(3);
        context.MenuEntryNumber = round;
        for (const auto& field : fields)
            if (field.second)
                context.*field.second = text(3);
        const std::string source = text(12);
        std::string expected = source;
        // Expected text: one replaceAll per placeholder over the whole text, in list order, each
        // seeing the results of the ones before.
        for (const auto& field : fields)
            expected = replaceAll(expected, field.first,
                                  field.second                     ? context.*field.second
                                  : field.first == "%%SITETITLE%%" ? site.Title
                                                                   : std::to_string(round));
        ASSERT_EQ(ExpandTemplate(context, source), expected) << "round " << round;
    }
}

TEST(PageGeneration, PageCodeAndTitlesGoThroughTheLaterPasses) {
    // Page code and titles are inserted by early passes, so their placeholders are expanded by
    // later ones. %%NEXT%% in the code becomes a link, but the TITLE pass has already run before
    // the body arrives, so %%TITLE%% stays.
    TSite site = SiteOf(
        {Page("Home", "1111", "see %%NEXT%% or %%TITLE%%"), Page("x%%MENU%%y", "2222", "plain")},
        "<t>%%TITLE%%</t><h>%%PAGETITLE%%</h>%%BODY%%", "[%%MENUITEMURL%%]", "<%%MENUITEMURL%%>");
    TBuildContext context;
    context.Site = &site;
    const auto pages = BuildAll(context);
    EXPECT_EQ(Content(pages[0]), "<t>Site - Home</t><h>Home</h>"
                                 "see <a href=\"page2222.html\">Next</a> or %%TITLE%%");
    // The second page's title holds %%MENU%%, expanded with [ ] around the other entry and < >
    // around its own, in both the full title and the page title.
    EXPECT_EQ(Content(pages[1]), "<t>Site - x[index.html]<page2222.html>y</t>"
                                 "<h>x[index.html]<page2222.html>y</h>plain");
}

TEST(PageGeneration, PageCodeIsTranslatedOnceWithItsWarningsShown) {
    // The code holds an [item] outside [list], which warns, and a CR LF.
    TSite site = SiteOf({Page("P", "0001", "a\r\n[item]x[/item]")}, "<p>\r\n%%BODY%%</p>");
    TBuildContext context;
    context.Site = &site;
    // The scripted prompts collect the warnings the translation shows, so their text can be
    // compared.
    kw::ScriptedPrompts prompts;
    kw::ScopedPrompts scoped(prompts);
    // The translated body keeps its lone LF; every written line ends in CR LF.
    EXPECT_EQ(Content(BuildAll(context)[0]), "<p>\r\na<br>\n<li>x</li></p>");
    // Exactly one warning: the page code is translated only once per page.
    EXPECT_EQ(prompts.Messages(), std::vector<std::string>{"Warning: [item] out of [list]"});
}

TEST(PageGeneration, PreviousAndNextAtTheEnds) {
    // The first page's Previous and the last page's Next are plain words. The first page's file is
    // index.html, and each other page's file is page<ID>.html.
    const std::string pageTemplate = "%%PREVIOUS%%|%%NEXT%%|%%PAGEFILE%%";
    TSite site = SiteOf({Page("A", "0001"), Page("B", "0002"), Page("C", "0003")}, pageTemplate);
    TBuildContext context;
    context.Site = &site;
    const auto pages = BuildAll(context);
    EXPECT_EQ(Content(pages[0]), "Previous|<a href=\"page0002.html\">Next</a>|index.html");
    EXPECT_EQ(
        Content(pages[1]),
        "<a href=\"index.html\">Previous</a>|<a href=\"page0003.html\">Next</a>|page0002.html");
    EXPECT_EQ(Content(pages[2]), "<a href=\"page0002.html\">Previous</a>|Next|page0003.html");
}

TEST(PageGeneration, OnePageSiteHasPlainWordsAndOneActiveEntry) {
    // With one page both ends apply at once, and the menu holds only the active entry.
    TSite site = SiteOf({Page("Only", "5555")}, "%%PREVIOUS%% %%NEXT%% %%MENU%%");
    site.Title.clear();
    site.Theme.Template += " %%TITLE%%";
    TBuildContext context;
    context.Site = &site;
    const auto pages = BuildAll(context);
    // Full title traced: empty site title, then " - ", then Only; the blank before it comes from
    // the template.
    EXPECT_EQ(Content(pages[0]), "Previous Next <Only>  - Only");
}

TEST(PageGeneration, DefaultThemePage) {
    // SetDefaultTheme runs after the pages are set; the expectation pins the default theme's whole
    // output for the middle page.
    TSiteModel model;
    model.Site.Pages = {Page("Home", "1111", "Hello"), Page("About", "0357", "Us"),
                        Page("Links", "2468", "There")};
    model.SetDefaultTheme();
    model.Site.Title = "My Site";
    TBuildContext context;
    context.Site = &model.Site;
    // The bottom line is set directly in the context, as a build supplies it.
    context.BottomLineHtml = "Bottom";
    const auto pages = BuildAll(context);
    EXPECT_EQ(Content(pages[1]),
              "<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"
              "<title>My Site - About</title></head><body><h1>My Site</h1><hr>"
              "* <a href=\"index.html\">Home</a><br>"
              "* About<br>"
              "* <a href=\"page2468.html\">Links</a><br>"
              "<hr><h2>About<br></h2>Us<hr>Bottom </body>");
    // BuildMenu takes the index of the page viewing the menu, whose entry is the unlinked one.
    EXPECT_EQ(BuildMenu(context, 0), "* Home<br>"
                                     "* <a href=\"page0357.html\">About</a><br>"
                                     "* <a href=\"page2468.html\">Links</a><br>");
}

TEST(PageGeneration, ContextValuesCarryOverFromPageToPage) {
    // Menu items see the page's own values, the menu and extras of the page
    // before, and leave the entry values at the last page for the template.
    TSite site = SiteOf({Page("A", "0001", "a"), Page("B", "0002", "b")},
                        "%%MENU%%/%%MENUITEM%%,%%MENUITEMURL%%,%%MENUITEMINFO%%,%%MENUITEMNUMBER%%",
                        "(%%MENUITEMNUMBER%%:%%PAGETITLE%%:%%BODY%%:%%MENU%%:%%EXTRAS_HEADSTART%%)",
                        "(*%%MENUITEMINFO%%)");
    TBuildContext context;
    context.Site = &site;
    context.HeadStart = "stale";
    const auto pages = BuildAll(context);
    // No extras: the first page's menu still sees the starting value, the
    // second the empty text the first page left.
    EXPECT_EQ(Content(pages[0]), "(*Open A)(1:A:a::stale)/B,page0002.html,Open B,1");
    EXPECT_EQ(Content(pages[1]),
              "(0:B:b:(*Open A)(1:A:a::stale):)(*Open B)/B,page0002.html,Open B,1");
    // After the build the context still holds the last page's menu and the last entry's number.
    EXPECT_EQ(context.Menu, "(0:B:b:(*Open A)(1:A:a::stale):)(*Open B)");
    EXPECT_EQ(context.MenuEntryNumber, 1);
}

TEST(PageGeneration, EmptySiteTitleStillGetsTheSeparator) {
    TSite site = SiteOf({Page("P", "0001")}, "[%%TITLE%%][%%SITETITLE%%]");
    site.Title.clear();
    TBuildContext context;
    context.Site = &site;
    // The full title is the site title, " - " and the page title, even when the site title is
    // empty.
    EXPECT_EQ(Content(BuildAll(context)[0]), "[ - P][]");
}

// Extras: catalogue entries made in memory, fragment files in a temporary
// current directory as the build reads them.
class ExtrasCodeTest : public ::testing::Test {
protected:
    // ExtrasCatalogue is shared by all code; saving and restoring it keeps one test's catalogue
    // from reaching another.
    void SetUp() override { saved_ = ExtrasCatalogue; }
    void TearDown() override { ExtrasCatalogue = saved_; }

    // An option whose title is its name; only the name and kind matter here.
    static TExtraOption Option(std::string name, TExtraOptionType kind) {
        TExtraOption o;
        o.Name = std::move(name);
        o.Title = o.Name;
        o.Kind = kind;
        return o;
    }
    static TExtra Extra(std::string name, std::string title, std::vector<TExtraOption> options) {
        // The fragment folder is given with backslashes, while the test writes files with /, and
        // the files are still found.
        return TExtra{name, std::move(title), "info", "extras\\" + name + "\\", std::move(options)};
    }
    // Each helper fills one field of TOptionValue and leaves the rest empty or zero; the option's
    // kind decides which field is read.
    static TOptionValue Str(std::string s) { return TOptionValue{"", std::move(s), 0, 0}; }
    static TOptionValue Int(std::int32_t i) { return TOptionValue{"", "", i, 0}; }
    static TOptionValue Color(TColor c) { return TOptionValue{"", "", 0, c}; }

    // An extra's code as a page gets it: the fragment between opening and closing HTML comments
    // that name the extra's title unescaped, each followed by a blank line.
    static std::string Wrapped(const std::string& title, const std::string& code) {
        return "<!-- Code for site extra \"" + title + "\" -->\r\n\r\n" + code +
               "\r\n\r\n<!-- End of code for site extra \"" + title + "\" -->\r\n\r\n";
    }

    // Makes a temporary directory current, so relative fragment paths resolve inside it.
    kwtest::TempDir dir_{true};
    std::vector<TExtra> saved_;
};

TEST_F(ExtrasCodeTest, ExtrasInSiteOrderSkippingMissingFragmentsAndEntries) {
    // Three extras: b and a have a headend fragment, c only a bodyend one.
    ExtrasCatalogue = {Extra("a", "Alpha \"A\"", {}), Extra("b", "Beta", {}),
                       Extra("c", "Gamma", {})};
    dir_.Write("extras/a/headend.html", "alpha\nline two");
    dir_.Write("extras/b/headend.html", "beta\r\n");
    dir_.Write("extras/c/bodyend.html", "gamma only here");
    // A directory in place of c's headend file is skipped like a missing one, comments and all.
    std::filesystem::create_directories(dir_.path() / "extras/c/headend.html");
    TSite site;
    // Output follows the site's order, not the catalogue's. An entry with no catalogue match, here
    // gone, is skipped.
    site.Extras = {TSiteExtra{"b", {}}, TSiteExtra{"gone", {}}, TSiteExtra{"c", {}},
                   TSiteExtra{"a", {}}};
    TBuildContext context;
    context.Site = &site;
    EXPECT_EQ(ExtrasCode(context, "headend.html"),
              Wrapped("Beta", "beta\r\n") + Wrapped("Alpha \"A\"", "alpha\r\nline two\r\n"));
    EXPECT_EQ(ExtrasCode(context, "bodyend.html"), Wrapped("Gamma", "gamma only here\r\n"));
    EXPECT_EQ(ExtrasCode(context, "headstart.html"), "");
    site.Extras.clear();
    EXPECT_EQ(ExtrasCode(context, "headend.html"), "");
}

TEST_F(ExtrasCodeTest, UnreadableFragmentGivesOnlyTheComments) {
    // Permissions do not stop root from reading the file, so the check could not hold.
    if (::geteuid() == 0)
        GTEST_SKIP() << "file permissions do not stop root";
    ExtrasCatalogue = {Extra("a", "A", {})};
    dir_.Write("extras/a/bodystart.html", "secret");
    std::filesystem::permissions(dir_.path() / "extras/a/bodystart.html",
                                 std::filesystem::perms::none);
    TSite site;
    site.Extras = {TSiteExtra{"a", {}}};
    TBuildContext context;
    context.Site = &site;
    // Unlike a missing file, an unreadable one still gets its comments, with empty code.
    EXPECT_EQ(ExtrasCode(context, "bodystart.html"), Wrapped("A", ""));
}

TEST_F(ExtrasCodeTest, OptionValuesByKindEscapedOnce) {
    // Strings are escaped once: quote to \", < and & to entities, > and backslash kept. Numbers
    // are written in decimal, and booleans are false only for 0. Colours are written as #RRGGBB
    // with red taken from the lowest byte, so 0x00C0FF0A gives #0AFFC0.
    struct Row {
        const char* name;
        TExtraOptionType kind;
        TOptionValue value;
        std::string expected;
    };
    const std::vector<Row> rows = {
        {"string", otString, Str("plain text"), "plain text"},
        {"escaped once", otString, Str("say \"hi\" <b> & &amp; \\"),
         "say \\\"hi\\\" &lt;b> &amp; &amp;amp; \\"},
        {"empty string", otString, Str(""), ""},
        {"number", otNumber, Int(-17), "-17"},
        {"slider", otSlider, Int(2147483647), "2147483647"},
        {"selection", otSelection, Int(3), "3"},
        {"boolean 0", otBoolean, Int(0), "false"},
        {"boolean 1", otBoolean, Int(1), "true"},
        {"boolean other", otBoolean, Int(-5), "true"},
        {"colour red first", otColor, Color(0x00C0FF0A), "#0AFFC0"},
        {"colour top byte ignored", otColor, Color(0xFF000000), "#000000"},
        {"string field ignored for numbers", otNumber, TOptionValue{"", "x", 7, 0}, "7"},
    };
    // Both $$opt$$ are replaced; $$OPT$$ and $opt$ stay, since matching is case sensitive.
    dir_.Write("extras/x/aftercontent.html", "v=\"$$opt$$\" again $$opt$$ $$OPT$$ $opt$");
    TSite site;
    TBuildContext context;
    context.Site = &site;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Catalogue and site are reset per row, so each kind is seen alone.
        ExtrasCatalogue = {Extra("x", "X", {Option("opt", row.kind)})};
        site.Extras = {TSiteExtra{"x", {row.value}}};
        EXPECT_EQ(ExtrasCode(context, "aftercontent.html"),
                  Wrapped("X", "v=\"" + row.expected + "\" again " + row.expected +
                                   " $$OPT$$ $opt$\r\n"));
    }
}

TEST_F(ExtrasCodeTest, OptionsPairByPositionInCatalogueOrder) {
    dir_.Write("extras/x/beforecontent.html", "$$one$$|$$two$$|$$three$$|$$nobody$$");
    // Values pair with options by position in the catalogue's list, with one pass per option in
    // that order.
    ExtrasCatalogue = {Extra(
        "x", "X", {Option("one", otString), Option("two", otNumber), Option("three", otString)})};
    TSite site;
    TBuildContext context;
    context.Site = &site;

    // Names stored with the values are not compared; an earlier value's text
    // is searched by the later options' passes, never by its own.
    site.Extras = {TSiteExtra{"x", {Str("<$$three$$ $$one$$>"), Int(2), Str("3")}}};
    // Traced: the first value inserts <$$three$$ $$one$$>, escaped to &lt;. The two pass leaves
    // it, the three pass turns $$three$$ into 3, and $$one$$ stays because its pass has already
    // run.
    EXPECT_EQ(ExtrasCode(context, "beforecontent.html"),
              Wrapped("X", "&lt;3 $$one$$>|2|3|$$nobody$$\r\n"));

    // Too few values: the rest keep their placeholders.
    site.Extras = {TSiteExtra{"x", {Str("1")}}};
    EXPECT_EQ(ExtrasCode(context, "beforecontent.html"),
              Wrapped("X", "1|$$two$$|$$three$$|$$nobody$$\r\n"));

    // Too many values: the surplus is ignored.
    site.Extras = {TSiteExtra{"x", {Str("1"), Int(2), Str("3"), Str("4")}}};
    EXPECT_EQ(ExtrasCode(context, "beforecontent.html"), Wrapped("X", "1|2|3|$$nobody$$\r\n"));
}

TEST_F(ExtrasCodeTest, PageGetsEachFragmentAtItsPlace) {
    // Each fragment writes its own name and the option, so the page shows which fragment landed
    // where.
    const char* fragments[] = {"headstart", "headend",       "bodystart",
                               "bodyend",   "beforecontent", "aftercontent"};
    for (const char* f : fragments)
        dir_.Write(std::string("extras/e/") + f + ".html", std::string(f) + "=$$v$$");
    ExtrasCatalogue = {Extra("e", "E", {Option("v", otNumber)})};
    // beforecontent and aftercontent have no placeholder; they wrap the page code inside %%BODY%%.
    TSite site = SiteOf({Page("P", "0001", "code"), Page("Q", "0002", "more")},
                        "%%EXTRAS_HEADSTART%%#%%EXTRAS_HEADEND%%#%%EXTRAS_BODYSTART%%#"
                        "%%BODY%%#%%EXTRAS_BODYEND%%",
                        "[%%EXTRAS_BODYEND%%]", "");
    site.Extras = {TSiteExtra{"e", {Int(9)}}};
    TBuildContext context;
    context.Site = &site;
    const auto pages = BuildAll(context);
    // Expected code for one fragment: its name, =9 and the CR LF added on reading, inside the
    // comments.
    const auto w = [](const char* f) { return Wrapped("E", std::string(f) + "=9\r\n"); };
    EXPECT_EQ(Content(pages[0]), w("headstart") + "#" + w("headend") + "#" + w("bodystart") + "#" +
                                     w("beforecontent") + "code" + w("aftercontent") + "#" +
                                     w("bodyend"));
    // The second page's menu item shows what the first page computed.
    EXPECT_EQ(context.Menu, "[" + w("bodyend") + "]");
}

TEST(ReadTextFile, LineEndsBecomeCrLfAndCtrlZEndsTheText) {
    // LF, CR and CR LF each end a line written as CR LF, so LF CR counts as two. A final line end
    // is added when text is left. Ctrl-Z ends the text only at the start of a line. All other
    // bytes, NUL included, are copied.
    struct Row {
        const char* name;
        std::string bytes;
        std::string expected;
    };
    const std::vector<Row> rows = {
        {"empty", "", ""},
        {"no final line end", "a", "a\r\n"},
        {"LF", "a\nb\n", "a\r\nb\r\n"},
        {"CR", "a\rb", "a\r\nb\r\n"},
        {"CR LF kept", "a\r\n\r\nb\r\n", "a\r\n\r\nb\r\n"},
        {"LF CR is two line ends", "a\n\rb", "a\r\n\r\nb\r\n"},
        {"lone line end", "\n", "\r\n"},
        {"Ctrl-Z first",
         "\x1a"
         "abc",
         ""},
        {"Ctrl-Z at a line start",
         "a\r\n\x1a"
         "rest\r\n",
         "a\r\n"},
        {"Ctrl-Z inside a line",
         "a\x1a"
         "b",
         "a\x1a"
         "b\r\n"},
        {"8-bit and NUL bytes", std::string("\xe9\xff\0x", 4), std::string("\xe9\xff\0x\r\n", 6)},
    };
    // Files are read relative to the temporary current directory; each row rewrites the same file.
    kwtest::TempDir dir(true);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        dir.Write("f.txt", row.bytes);
        EXPECT_EQ(ReadTextFile("f.txt"), row.expected);
    }
    dir.Write("sub/g.txt", "x\ny");
    // Backslashes in the path separate directories.
    EXPECT_EQ(ReadTextFile("sub\\g.txt"), "x\r\ny\r\n");
    // A missing file and a directory both read as empty text.
    EXPECT_EQ(ReadTextFile("missing.txt"), "");
    EXPECT_EQ(ReadTextFile("sub"), "");
}

// The build compares a written page with the old file in memory instead of
// reading it back: the answer must be that of comparing what the reader
// gives for both. Every pair of texts of up to four bytes from the bytes
// that matter to the reader.
TEST(SameTextLines, AgreesWithComparingWhatTheReaderGives) {
    // The four bytes that change what the reader gives: a plain letter, CR, LF and Ctrl-Z.
    const std::string bytes = {'a', '\r', '\n', '\x1a'};
    std::vector<std::string> texts = {""};
    // Breadth first: each text shorter than four bytes gets each byte appended, giving 1 + 4 + 16
    // + 64 + 256 = 341 texts.
    for (std::size_t from = 0; from < texts.size() && texts[from].size() < 4; ++from)
        for (char c : bytes)
            texts.push_back(texts[from] + c);
    ASSERT_EQ(texts.size(), 341u);
    // JoinTextLines gives, for text in memory, what the reader gives for a file holding it; each
    // text's result is worked out once.
    std::vector<std::string> read;
    for (const std::string& text : texts)
        read.push_back(JoinTextLines(text));
    int differing = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        for (std::size_t j = 0; j < texts.size(); ++j) {
            const bool same = read[i] == read[j];
            differing += !same;
            // All 341 × 341 ordered pairs are checked, so both argument orders of each pair are
            // covered.
            ASSERT_EQ(SameTextLines(texts[i], texts[j]), same)
                << testing::PrintToString(texts[i]) << " " << testing::PrintToString(texts[j]);
        }
    }
    // Some pairs must differ, or a function answering true for every pair would pass.
    EXPECT_GT(differing, 0);
}
