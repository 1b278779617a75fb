// The site file without a window: the writer's exact text, every key the
// reader takes with its default, the mends of IDs and theme folders, extras
// matched against the catalogue, and a round trip.
#include "editor/SiteFile.h"

#include "catalogue/ExtrasCatalogue.h"
#include "platform/Prompts.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {

// Builds a catalogue option whose title is its name plus " title". The reader's warnings name
// options by Name, as in "N" or "SPEED".
TExtraOption Option(std::string name, TExtraOptionType kind) {
    TExtraOption o;
    o.Name = std::move(name);
    o.Title = o.Name + " title";
    o.Kind = kind;
    return o;
}

// Catalogue extras built here share the same info text and folder; only the name, title and
// options vary between tests.
TExtra Extra(std::string name, std::string title, std::vector<TExtraOption> options) {
    return TExtra{std::move(name), std::move(title), "info", "extras\\x\\", std::move(options)};
}

// Fields go in the order name, string, integer, colour. The integer and colour default to 0, so a
// string value needs only its first two arguments.
TOptionValue Value(std::string name, std::string str, std::int32_t i = 0, TColor c = 0) {
    return TOptionValue{std::move(name), std::move(str), i, c};
}

// True only for exactly four characters, each from '0' to '8'. This is the shape the tests expect
// of every fresh ID the reader makes.
bool IsMadeID(const std::string& id) {
    if (id.size() != 4)
        return false;
    for (char c : id)
        if (c < '0' || c > '8')
            return false;
    return true;
}

// The site file text with the root group around `body`.
std::string File(const std::string& body) {
    // Lines end in CR LF, as in the writer's output. The root group is "#root#" with an empty
    // value.
    return "Sub;#root# \"\";\r\n" + body + "End\r\n";
}

// SetUp swaps the shared ExtrasCatalogue for one extra, "ticker", with a string, a number and a
// colour option. TearDown restores the saved catalogue so no test sees another's. usePrompts is
// declared after prompts so it is built from an existing object. Messages the reader shows land in
// prompts, where the tests check them.
class SiteFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = ExtrasCatalogue;
        ExtrasCatalogue = {
            Extra("ticker", "News ticker",
                  {Option("TEXT", otString), Option("SPEED", otNumber), Option("BACK", otColor)})};
    }
    void TearDown() override { ExtrasCatalogue = saved_; }

    // Reads `text` into a freshly reset model, as Open does.
    TSiteModel Read(const std::string& text) {
        TKrnDataStorage store;
        store.LoadFromString(text);
        TSiteModel model;
        ReadSiteTree(store, model);
        return model;
    }
    std::string Write(const TSite& site) {
        TKrnDataStorage store;
        WriteSiteTree(site, store);
        return store.SaveToString();
    }

    kw::ScriptedPrompts prompts;
    kw::ScopedPrompts usePrompts{prompts};

private:
    std::vector<TExtra> saved_;
};

// The expected text shows the escapes: space as \+, ';' as \s, '"' as \d, '\' as \b, and CR LF as
// \r\n. Groups open with "Sub;" and close with "End". The default theme is written as "(default)"
// with empty Files and FilesDir and the whole built-in template. SPEED comes from the integer, and
// BACK from the colour as #RRGGBB.
TEST_F(SiteFileTest, WritesTheSampleSiteByteForByte) {
    TSiteModel model;
    TSite& site = model.Site;
    site.Pages = {TPage{"Home", "Welcome to [b]my garden[/b]!\r\nThe roses are out.", "4172"}};
    site.Title = "Garden notes";
    site.BottomLine = "Made by hand; 2 pages.";
    site.LastBuildDir = "C:\\Sites\\garden\\";
    site.Extras = {TSiteExtra{"ticker",
                              {Value("TEXT", "Hello; world"), Value("SPEED", "", 93),
                               Value("BACK", "", 0, HTMLToColor("#FFCC00"))}}};

    kwtest::TempDir dir;
    ASSERT_TRUE(SaveSiteFile(site, dir.File("garden.weftorasite")));
    EXPECT_EQ(dir.Read("garden.weftorasite"),
              "Sub;#root# \"\";\r\n"
              "Sub;Pages \"\";\r\n"
              "Sub;Page0 \"Home\";\r\n"
              "Code \"Welcome\\+to\\+[b]my\\+garden[/b]!\\r\\nThe\\+roses\\+are\\+out.\";\r\n"
              "ID \"4172\";\r\n"
              "End\r\n"
              "End\r\n"
              "Title \"Garden\\+notes\";\r\n"
              "BottomLine \"Made\\+by\\+hand\\s\\+2\\+pages.\";\r\n"
              "Sub;Theme \"(default)\";\r\n"
              "Files \"\";\r\n"
              "FilesDir \"\";\r\n"
              "Template "
              "\"<head><meta\\+http-equiv=\\dContent-Type\\d\\+content=\\dtext/html\\s\\+"
              "charset=utf-8\\d>"
              "%%EXTRAS_HEADSTART%%<title>%%TITLE%%</title>%%EXTRAS_HEADEND%%</head><body>"
              "%%EXTRAS_BODYSTART%%<h1>%%SITETITLE%%</h1><hr>%%MENU%%<hr><h2>%%PAGETITLE%%<br></"
              "h2>%%BODY%%<hr>%%BOTTOMLINE%%\\+%%EXTRAS_BODYEND%%</body>\";\r\n"
              "MenuItem \"*\\+<a\\+href=\\d%%MENUITEMURL%%\\d>%%MENUITEM%%</a><br>\";\r\n"
              "MenuItemActive \"*\\+%%MENUITEM%%<br>\";\r\n"
              "End\r\n"
              "LastBuildDir \"C:\\bSites\\bgarden\\b\";\r\n"
              "Sub;Extras \"\";\r\n"
              "Sub;Extra0 \"ticker\";\r\n"
              "TEXT \"Hello\\s\\+world\";\r\n"
              "SPEED \"93\";\r\n"
              "BACK \"#FFCC00\";\r\n"
              "End\r\n"
              "End\r\n"
              "End\r\n");
}

// Extras the catalogue lacks are dropped, but the numbering keeps each extra's place in the list:
// "gone" is 0, so "bare" is Extra1. An extra with no options is written as a plain line, not an
// empty group. Number, slider, boolean and selection options are written from the integer, so
// "ignored" never appears. Colours hold red in the low byte, so 0x00A1B2C3 becomes #C3B2A1. The
// top byte is dropped, so 0xFF000000 gives #000000.
TEST_F(SiteFileTest, WritesEmptyGroupsAsPlainLinesAndOnlyExtrasTheCatalogueHolds) {
    ExtrasCatalogue.push_back(Extra("bare", "Bare", {}));
    ExtrasCatalogue.push_back(
        Extra("kinds", "Kinds",
              {Option("N", otNumber), Option("S", otSlider), Option("B", otBoolean),
               Option("L", otSelection), Option("C", otColor), Option("Late", otString)}));
    ExtrasCatalogue.push_back(
        Extra("twice", "Twice", {Option("X", otString), Option("X", otNumber)}));
    TSiteModel model;
    TSite& site = model.Site;
    site.Extras = {
        TSiteExtra{"gone", {Value("A", "a")}},
        TSiteExtra{"bare", {Value("stale", "s")}},
        // Fewer values than options: the options without one are left out.
        TSiteExtra{"kinds",
                   {Value("N", "ignored", -5), Value("S", "", 0), Value("B", "", 1),
                    Value("L", "", 2147483647), Value("C", "", 0, 0x00A1B2C3)}},
        // More values than options: the extra ones are left out.
        TSiteExtra{"ticker",
                   {Value("TEXT", ""), Value("SPEED", "", -2147483647 - 1),
                    Value("BACK", "", 0, 0xFF000000), Value("MORE", "m")}},
        // Two options of one name give one key, holding the later value.
        TSiteExtra{"twice", {Value("X", "first"), Value("X", "", 7)}},
    };
    // With no pages, the line right after the root is a plain "Pages" line, not "Sub;Pages".
    EXPECT_EQ(Write(site).substr(0, 20), "Sub;#root# \"\";\r\nPage");
    const std::string text = Write(site);
    // A fresh model's title is "Untitled Site", and it follows the empty Pages line directly.
    EXPECT_NE(text.find("\r\nPages \"\";\r\nTitle \"Untitled\\+Site\";\r\n"), std::string::npos)
        << text;
    const std::string extras = text.substr(text.find("Sub;Extras"));
    EXPECT_EQ(extras, "Sub;Extras \"\";\r\n"
                      "Extra1 \"bare\";\r\n"
                      "Sub;Extra2 \"kinds\";\r\n"
                      "N \"-5\";\r\n"
                      "S \"0\";\r\n"
                      "B \"1\";\r\n"
                      "L \"2147483647\";\r\n"
                      "C \"#C3B2A1\";\r\n"
                      "End\r\n"
                      "Sub;Extra3 \"ticker\";\r\n"
                      "TEXT \"\";\r\n"
                      "SPEED \"-2147483648\";\r\n"
                      "BACK \"#000000\";\r\n"
                      "End\r\n"
                      "Sub;Extra4 \"twice\";\r\n"
                      "X \"7\";\r\n"
                      "End\r\n"
                      "End\r\n"
                      "End\r\n");

    // With no extras at all the group is a plain line too.
    site.Extras.clear();
    EXPECT_NE(Write(site).find("\r\nExtras \"\";\r\nEnd\r\n"), std::string::npos);
}

// Each row reads a text and checks every top-level field. A plain line with an empty value gives
// an empty field, not the default. A plain "Theme" line names a theme with no template, which gets
// MissingThemeTemplate. Of two equal keys the first wins, and "\b" reads as a backslash. Keys
// differ by case, so "title" and "pages" are ignored. Text that is not a site file, or is cut off
// inside a page, reads without a message; the cut-off page is still added.
TEST_F(SiteFileTest, MissingKeysTakeTheirDefaultsAndEmptyValuesStayEmpty) {
    struct Row {
        const char* name;
        std::string text;
        std::string title, bottomLine, lastBuildDir, themeTitle, themeTemplate;
        size_t pages;
    };
    // The built-in template of a fresh model, which any file without a theme keeps.
    const std::string builtIn = TSiteModel().Site.Theme.Template;
    const Row rows[] = {
        {"empty file", "", "Untitled Site", DefaultBottomLine(), "", "(default)", builtIn, 0},
        {"root only", File(""), "Untitled Site", DefaultBottomLine(), "", "(default)", builtIn, 0},
        {"empty values",
         File("Pages \"\";\r\nTitle \"\";\r\nBottomLine \"\";\r\nLastBuildDir \"\";\r\n"
              "Theme \"\";\r\n"),
         "", "", "", "", MissingThemeTemplate, 0},
        {"first of two keys wins",
         File("Title \"One\";\r\nTitle \"Two\";\r\nLastBuildDir \"C:\\bout\\b\";\r\n"
              "Sub;Theme \"Blue\";\r\nTemplate \"<t>\";\r\nEnd\r\nTheme \"Red\";\r\n"),
         "One", DefaultBottomLine(), "C:\\out\\", "Blue", "<t>", 0},
        {"keys compared case-sensitively",
         File("title \"One\";\r\nbottomLine \"b\";\r\ntheme \"Red\";\r\nSub;pages \"\";\r\n"
              "Page0 \"p\";\r\nEnd\r\n"),
         "Untitled Site", DefaultBottomLine(), "", "(default)", builtIn, 0},
        {"not a site file at all", "just some\r\nwords\r\n", "Untitled Site", DefaultBottomLine(),
         "", "(default)", builtIn, 0},
        {"cut short inside a page",
         "Sub;#root# \"\";\r\nTitle \"T\";\r\nSub;Pages \"\";\r\nSub;Page0 \"A\";\r\nCode "
         "\"x\";\r\n",
         "T", DefaultBottomLine(), "", "(default)", builtIn, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const TSite site = Read(row.text).Site;
        EXPECT_EQ(site.Title, row.title);
        EXPECT_EQ(site.BottomLine, row.bottomLine);
        EXPECT_EQ(site.LastBuildDir, row.lastBuildDir);
        EXPECT_EQ(site.Theme.Title, row.themeTitle);
        EXPECT_EQ(site.Theme.Template, row.themeTemplate);
        EXPECT_EQ(site.Pages.size(), row.pages);
        EXPECT_TRUE(site.Extras.empty());
    }
    EXPECT_TRUE(prompts.shown.empty());
}

// A theme group does not start from the built-in theme. Keys it names are taken as they are. A
// missing Template becomes a fixed page asking the user to set the theme again. A missing
// MenuItemActive is empty rather than the built-in value.
TEST_F(SiteFileTest, ThemeGroupReplacesTheBuiltInThemeKeyByKey) {
    const TSite site = Read(File("Sub;Theme \"Blue\";\r\n"
                                 "Files \"themes\\bblue\\bfiles\\b\";\r\n"
                                 "FilesDir \"files\";\r\n"
                                 "MenuItem \"<m>\";\r\n"
                                 "End\r\n"))
                           .Site;
    EXPECT_EQ(site.Theme.Title, "Blue");
    EXPECT_EQ(site.Theme.FilesPath, "themes\\blue\\files\\");
    EXPECT_EQ(site.Theme.FilesDir, "files");
    EXPECT_EQ(site.Theme.Template,
              "<body>error loading theme template from file. Re-set theme.</body>");
    EXPECT_EQ(site.Theme.MenuItem, "<m>");
    EXPECT_EQ(site.Theme.MenuItemActive, "");
}

// From the rows: Files is kept only as lower-case "themes\", one folder name, "\", another name
// and a closing "\". FilesDir must be one name, neither "." nor "..", with no slash, backslash or
// colon. Both empty is kept, one empty alone is not. A drive, server path, "..", "/", ":" or NUL
// in either is rejected. A rejected pair clears both fields when read.
TEST_F(SiteFileTest, ThemeFilesOutsideTheThemesFolderAreDropped) {
    using namespace std::string_literals;
    struct Row {
        std::string files;
        std::string filesDir;
        bool kept;
    } rows[] = {
        {"", "", true},
        {"themes\\blue\\files\\", "files", true},
        {"themes\\my blue\\my files\\", "my files", true},
        {"themes\\blue\\other\\", "files", true}, // the two names need not agree
        {"themes\\blue\\files\\", "..", false},
        {"themes\\blue\\files\\", ".", false},
        {"themes\\blue\\files\\", "a\\b", false},
        {"themes\\blue\\files\\", "a/b", false},
        {"themes\\blue\\files\\", "C:files", false},
        {"", "files", false},
        {"themes\\blue\\files\\", "", false},
        {"themes\\..\\files\\", "files", false},
        {"themes\\blue\\..\\", "files", false},
        {"themes\\blue\\files", "files", false},
        {"themes\\files\\", "files", false},
        {"themes\\\\files\\", "files", false},
        {"themes\\blue\\x\\files\\", "files", false},
        {"Themes\\blue\\files\\", "files", false},
        {"C:\\themes\\blue\\files\\", "files", false},
        {"\\\\server\\themes\\blue\\files\\", "files", false},
        {"themes\\blue/..\\files\\", "files", false},
        {"themes\\blue\\fi:les\\", "files", false},
        // The system would end the folder's name at the NUL: "b".
        {"themes\\blue\\b\0les\\"s, "b\0les"s, false},
        {"themes\\b\0lue\\files\\"s, "files", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.files + " | " + row.filesDir);
        EXPECT_EQ(IsValidThemeFiles(row.files, row.filesDir), row.kept);
        // Each pair also goes through a site file, escaped with EscapeText, to show the reader
        // applies the same rule.
        const TSite site =
            Read(File("Sub;Theme \"T\";\r\nFiles \"" + EscapeText(row.files) +
                      "\";\r\nFilesDir \"" + EscapeText(row.filesDir) + "\";\r\nEnd\r\n"))
                .Site;
        EXPECT_EQ(site.Theme.FilesPath, row.kept ? row.files : "");
        EXPECT_EQ(site.Theme.FilesDir, row.kept ? row.filesDir : "");
    }
}

TEST_F(SiteFileTest, PagesAreReadInFileOrderWhateverTheirNames) {
    const TSiteModel model = Read(File("Sub;Pages \"\";\r\n"
                                       "Sub;Page7 \"Seven\";\r\nCode \"a\\r\\nb\";\r\n"
                                       "ID \"0007\";\r\nEnd\r\n"
                                       "Sub;Page2 \"Two\";\r\nID \"9999\";\r\nCode \"\";\r\n"
                                       "Code \"ignored\";\r\nEnd\r\n"
                                       "Sub;Other \"\";\r\nID \"12345\";\r\nEnd\r\n"
                                       "End\r\n"));
    const std::vector<TPage>& pages = model.Site.Pages;
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0].Title, "Seven");
    EXPECT_EQ(pages[0].Code, "a\r\nb");
    EXPECT_EQ(pages[0].ID, "0007");
    EXPECT_EQ(pages[1].Title, "Two");
    EXPECT_EQ(pages[1].Code, "");
    EXPECT_EQ(pages[1].ID, "9999");
    EXPECT_EQ(pages[2].Title, "");
    EXPECT_EQ(pages[2].ID, "12345");
    EXPECT_EQ(model.PageFileName(0), "index.html");
    EXPECT_EQ(model.PageFileName(1), "page9999.html");
}

TEST_F(SiteFileTest, MissingEmptyAndUnsafeIDsAreReplacedByFreshOnes) {
    // With the clock frozen every draw starts with the same candidate; a file
    // page holding it must keep it alone, so fresh IDs are made only once
    // every ID of the file is in place.
    const auto frozen = [] { return std::uint32_t{4242}; };
    // A probe with the same frozen clock shows what the first draw would give. Page 5 already
    // holds that ID in the file, so fresh IDs must avoid it.
    TSiteModel probe;
    probe.TickCount = frozen;
    const std::string first = probe.MakePageID();

    TKrnDataStorage store;
    store.LoadFromString(File("Sub;Pages \"\";\r\n"
                              "Sub;Page0 \"no ID\";\r\nCode \"c\";\r\nEnd\r\n"
                              "Sub;Page1 \"empty\";\r\nID \"\";\r\nEnd\r\n"
                              "Sub;Page2 \"up\";\r\nID \"..\\b..\\bevil\";\r\nEnd\r\n"
                              "Sub;Page3 \"slash\";\r\nID \"../x\";\r\nEnd\r\n"
                              "Sub;Page4 \"colon\";\r\nID \"C:x\";\r\nEnd\r\n"
                              "Sub;Page5 \"taken\";\r\nID \"" +
                              first +
                              "\";\r\nEnd\r\n"
                              "Sub;Page6 \"same\";\r\nID \"1234\";\r\nEnd\r\n"
                              "Sub;Page7 \"same again\";\r\nID \"1234\";\r\nEnd\r\n"
                              "Sub;Page8 \"odd\";\r\nID \"..\";\r\nEnd\r\n"
                              "Sub;Page9 \"nul\";\r\nID \"12" +
                              std::string(1, '\0') +
                              ".evil\";\r\nEnd\r\n"
                              "End\r\n"));
    TSiteModel model;
    // The model gets the same frozen clock. RefreshPageList is replaced by a counter.
    model.TickCount = frozen;
    int refreshes = 0;
    model.RefreshPageList = [&] { ++refreshes; };
    ReadSiteTree(store, model);

    const std::vector<TPage>& pages = model.Site.Pages;
    ASSERT_EQ(pages.size(), 10u);
    EXPECT_EQ(refreshes, 10); // once per page added
    EXPECT_EQ(pages[5].ID, first);
    EXPECT_EQ(pages[6].ID, "1234"); // duplicates are taken as they are
    EXPECT_EQ(pages[7].ID, "1234");
    EXPECT_EQ(pages[8].ID, "..");
    // The kept IDs seed the set, so each fresh ID must differ from them and from every other fresh
    // ID.
    std::set<std::string> ids = {first, "1234", ".."};
    // Pages 0 to 4 and 9 had a missing, empty, backslash, slash, colon or NUL ID, and only these
    // get fresh IDs.
    for (int i : {0, 1, 2, 3, 4, 9}) {
        const TPage& page = pages[static_cast<size_t>(i)];
        SCOPED_TRACE(page.Title);
        EXPECT_TRUE(IsMadeID(page.ID)) << page.ID;
        EXPECT_TRUE(ids.insert(page.ID).second) << page.ID;
    }
    EXPECT_EQ(pages[0].Code, "c");
    // Replacing IDs shows no message. In the lists below, '&' followed by "amp", "lt;", "#38",
    // "#x26" or "foo;" is replaced. "R&D", "12&3", "a&ampx" and "a&amp=" stay, as do "..", a
    // five-digit ID and IDs with spaces or quotes.
    EXPECT_TRUE(prompts.shown.empty());
    // Kept: a browser follows a link to such a page file to that file.
    for (const char* id : {"", "0357", "..", "a b", "12345", "R&D", "12&3", "a&ampx",
                           "a&amp=", "it's", "<x>", "\x01", "caf\xC3\xA9", "\xF0\x9F\x98\x80"})
        EXPECT_TRUE(IsUsablePageID(id)) << id;
    // Replaced: the file would leave the build folder, or the links miss it.
    for (const char* id : {"\\",       "a/b",
                           "C:",       "..\\x",
                           "12#3",     "50%",
                           "x?y",      "a\"b",
                           "a\tb",     "a\nb",
                           "a\rb",     "a&amp",
                           "a&lt;b",   "&#38",
                           "&#x26",    "&foo;",
                           "\xE9",     "\xC3",
                           "\xE6\x97", "\xED\xA0\x80",
                           "\xC0\xAF", "\xF4\x90\x80\x80",
                           "\xFF"})
        EXPECT_FALSE(IsUsablePageID(id)) << id;
    // The system would end the page file's name at the NUL: "page12".
    EXPECT_FALSE(IsUsablePageID(std::string("12\0.evil", 8)));
}

// Extras are matched by the value of each group or line, not its name, and case-sensitively, so
// "Ticker" is not found. Values follow the catalogue's option order, one per option, whatever the
// key order; unknown keys are dropped. A number that does not parse, overflows, is empty, begins
// with '+' or is missing warns and becomes 0. A missing colour is white and a missing string
// empty, with no warning. Warnings follow file order, and the title after the group is still read.
TEST_F(SiteFileTest, ExtrasAreMatchedAgainstTheCatalogueWithWarnings) {
    ExtrasCatalogue.push_back(
        Extra("kinds", "Kinds \"K\"",
              {Option("N", otNumber), Option("S", otSlider), Option("B", otBoolean),
               Option("L", otSelection), Option("C", otColor), Option("T", otString)}));
    ExtrasCatalogue.push_back(
        Extra("twice", "Twice", {Option("X", otString), Option("X", otNumber)}));
    const TSite site = Read(File("Sub;Extras \"\";\r\n"
                                 "Sub;Extra5 \"ticker\";\r\n"
                                 "BACK \"#ffcc00\";\r\nSPEED \"-93\";\r\nTEXT \"\\+hi\\+\";\r\n"
                                 "UNKNOWN \"1\";\r\nEnd\r\n"
                                 "Extra0 \"missing\";\r\n"
                                 "Sub;Whatever \"kinds\";\r\n"
                                 "N \"abc\";\r\nS \"2147483648\";\r\nB \"\";\r\nL \"+1\";\r\n"
                                 "End\r\n"
                                 "Extra1 \"Ticker\";\r\n"
                                 "Extra2 \"ticker\";\r\n"
                                 "Sub;Extra3 \"twice\";\r\nX \"12\";\r\nEnd\r\n"
                                 "End\r\n"
                                 "Title \"read on\";\r\n"))
                           .Site;
    EXPECT_EQ(prompts.Messages(),
              (std::vector<std::string>{
                  "Warning! Extra \"missing\" was not found.",
                  "Warning! Invalid numeric value for option \"N\" of extra \"Kinds \"K\"\". "
                  "The option is set to 0.",
                  "Warning! Invalid numeric value for option \"S\" of extra \"Kinds \"K\"\". "
                  "The option is set to 0.",
                  "Warning! Invalid numeric value for option \"B\" of extra \"Kinds \"K\"\". "
                  "The option is set to 0.",
                  "Warning! Invalid numeric value for option \"L\" of extra \"Kinds \"K\"\". "
                  "The option is set to 0.",
                  "Warning! Extra \"Ticker\" was not found.",
                  "Warning! Invalid numeric value for option \"SPEED\" of extra \"News ticker\". "
                  "The option is set to 0.",
              }));
    EXPECT_EQ(site.Title, "read on");
    ASSERT_EQ(site.Extras.size(), 4u);

    const TSiteExtra& ticker = site.Extras[0];
    EXPECT_EQ(ticker.Name, "ticker");
    ASSERT_EQ(ticker.Values.size(), 3u);
    EXPECT_EQ(ticker.Values[0].Name, "TEXT");
    EXPECT_EQ(ticker.Values[0].StrValue, " hi ");
    EXPECT_EQ(ticker.Values[1].Name, "SPEED");
    EXPECT_EQ(ticker.Values[1].IntValue, -93);
    EXPECT_EQ(ticker.Values[2].Name, "BACK");
    // Lower-case "#ffcc00" is accepted; with red in the low byte it reads back as 0x00CCFF.
    EXPECT_EQ(ticker.Values[2].ColorValue, 0x00CCFFu);

    const TSiteExtra& kinds = site.Extras[1];
    ASSERT_EQ(kinds.Values.size(), 6u);
    for (size_t j = 0; j < 4; ++j)
        EXPECT_EQ(kinds.Values[j].IntValue, 0) << j;
    EXPECT_EQ(kinds.Values[4].Name, "C");
    EXPECT_EQ(kinds.Values[4].ColorValue, 0xFFFFFFu); // a missing colour reads as white
    EXPECT_EQ(kinds.Values[5].StrValue, "");

    // Listed twice, added twice; the second has no values in the file.
    EXPECT_EQ(site.Extras[2].Name, "ticker");
    // The plain "Extra2" line adds a ticker built from the catalogue alone.
    EXPECT_EQ(site.Extras[2].Values[0].StrValue, "");
    EXPECT_EQ(site.Extras[2].Values[2].ColorValue, 0xFFFFFFu);

    // Two options of one name both take the one key.
    const TSiteExtra& twice = site.Extras[3];
    ASSERT_EQ(twice.Values.size(), 2u);
    // The single key X fills both options: the string gets "12" and the number 12.
    EXPECT_EQ(twice.Values[0].StrValue, "12");
    EXPECT_EQ(twice.Values[1].IntValue, 12);
}

// The title's tab, quotes, semicolon and backslash survive a write and read, as do page code with
// CR LF and high bytes, an empty page and a one-digit ID. Writing what was read gives the same
// text. The theme's second and third fields are not compared, since the writer's theme group has
// no key for them.
TEST_F(SiteFileTest, WhatIsWrittenReadsBackAsTheSameSite) {
    TSiteModel model;
    TSite& site = model.Site;
    site.Title = " Tabs\tand \"quotes\"; \\ ";
    site.BottomLine = "";
    site.LastBuildDir = "C:\\out\\";
    site.Pages = {TPage{"Home", "line\r\nline\r\n", "0001"}, TPage{"", "", "8888"},
                  TPage{"[b]x[/b]", "\x1b\x7f\xff", "1"}};
    site.Theme = TThemeInfo{"Blue",
                            "Blue theme",
                            "themes\\blue\\shot.jpg",
                            "themes\\blue\\files\\",
                            "files",
                            "<t>\r\n",
                            "<m>",
                            ""};
    site.Extras = {TSiteExtra{
        "ticker", {Value("TEXT", "a;b"), Value("SPEED", "", -1), Value("BACK", "", 0, 0x123456)}}};

    const std::string text = Write(site);
    const TSite back = Read(text).Site;
    EXPECT_EQ(back.Title, site.Title);
    EXPECT_EQ(back.BottomLine, "");
    EXPECT_EQ(back.LastBuildDir, site.LastBuildDir);
    ASSERT_EQ(back.Pages.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(back.Pages[i].Title, site.Pages[i].Title);
        EXPECT_EQ(back.Pages[i].Code, site.Pages[i].Code);
        EXPECT_EQ(back.Pages[i].ID, site.Pages[i].ID);
    }
    EXPECT_EQ(back.Theme.Title, "Blue");
    EXPECT_EQ(back.Theme.FilesPath, site.Theme.FilesPath);
    EXPECT_EQ(back.Theme.FilesDir, "files");
    EXPECT_EQ(back.Theme.Template, "<t>\r\n");
    EXPECT_EQ(back.Theme.MenuItem, "<m>");
    EXPECT_EQ(back.Theme.MenuItemActive, "");
    ASSERT_EQ(back.Extras.size(), 1u);
    EXPECT_EQ(back.Extras[0].Values[0].StrValue, "a;b");
    EXPECT_EQ(back.Extras[0].Values[1].IntValue, -1);
    EXPECT_EQ(back.Extras[0].Values[2].ColorValue, 0x123456u);
    EXPECT_EQ(Write(back), text);
    EXPECT_TRUE(prompts.shown.empty());
}

// Reading then writing keeps only keys the writer knows: "Author", "Note" and the stray root
// "Extra" line vanish. Group "P" becomes Page0, with Code before ID, and the rest follows the
// writer's order. Every missing key is written with its default, including MissingThemeTemplate
// for a theme group without Template.
TEST_F(SiteFileTest, RewritingDropsUnknownKeysAndPutsTheWritersOrder) {
    const std::string messy =
        File("Extra \"x\";\r\n"
             "LastBuildDir \"out\";\r\n"
             "Sub;Theme \"T\";\r\nMenuItem \"m\";\r\nAuthor \"me\";\r\nEnd\r\n"
             "Title \"S\";\r\n"
             "Sub;Pages \"\";\r\nSub;P \"A\";\r\nID \"0001\";\r\n"
             "Note \"n\";\r\nCode \"c\";\r\nEnd\r\nEnd\r\n");
    EXPECT_EQ(Write(Read(messy).Site),
              File("Sub;Pages \"\";\r\nSub;Page0 \"A\";\r\nCode \"c\";\r\nID \"0001\";\r\n"
                   "End\r\nEnd\r\n"
                   "Title \"S\";\r\n"
                   "BottomLine \"" +
                   EscapeText(DefaultBottomLine()) +
                   "\";\r\n"
                   "Sub;Theme \"T\";\r\nFiles \"\";\r\nFilesDir \"\";\r\nTemplate \"" +
                   EscapeText(MissingThemeTemplate) +
                   "\";\r\nMenuItem \"m\";\r\nMenuItemActive \"\";\r\nEnd\r\n"
                   "LastBuildDir \"out\";\r\n"
                   "Extras \"\";\r\n"));
}

TEST_F(SiteFileTest, SavingReportsAFileThatCannotBeCreated) {
    kwtest::TempDir dir;
    TSiteModel model;
    // A folder that does not exist makes SaveSiteFile return false rather than throw. A valid path
    // gets exactly the text WriteSiteTree produces.
    EXPECT_FALSE(SaveSiteFile(model.Site, dir.File("no folder/site.weftorasite")));
    EXPECT_TRUE(SaveSiteFile(model.Site, dir.File("site.weftorasite")));
    EXPECT_EQ(dir.Read("site.weftorasite"), Write(model.Site));
}

// Every shipped sample site must read without a message, have at least one page, keep its theme
// Files path as stored, and write back to the same bytes.
TEST_F(SiteFileTest, ShippedSampleSitesReadCleanlyAndWriteBackUnchanged) {
    // The shipped data folder, with its extras, as the installed program sees it.
    const std::filesystem::path data =
        std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "data";
    ASSERT_TRUE(std::filesystem::is_directory(data / "sites")) << data;
    const std::filesystem::path oldDir = std::filesystem::current_path();
    // LoadExtras reads from the current folder. The test moves into the data folder for that one
    // call and back straight after.
    std::filesystem::current_path(data);
    LoadExtras();
    std::filesystem::current_path(oldDir);
    ASSERT_TRUE(prompts.shown.empty());

    int sites = 0;
    for (const auto& entry : std::filesystem::directory_iterator(data / "sites")) {
        if (entry.path().extension() != ".weftorasite")
            continue;
        ++sites;
        SCOPED_TRACE(entry.path().filename().string());
        TKrnDataStorage store;
        ASSERT_TRUE(store.LoadFromFile(entry.path().string()));
        // The comparison is against the store's own rewrite of the file, not the raw bytes on
        // disk.
        const std::string bytes = store.SaveToString();
        const TSiteModel model = Read(bytes);
        EXPECT_TRUE(prompts.Messages().empty());
        EXPECT_FALSE(model.Site.Pages.empty());
        // The reader's Files value must equal the raw "Files" entry, so the theme-folder check
        // dropped nothing.
        EXPECT_EQ(model.Site.Theme.FilesPath, store.GetEntry("Theme")->GetValue("Files"));
        EXPECT_EQ(Write(model.Site), bytes);
    }
    // Without this check, a folder with no site files would pass without testing anything.
    EXPECT_GT(sites, 0);
}

} // namespace
