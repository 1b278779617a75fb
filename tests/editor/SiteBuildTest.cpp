// The site build without windows: the question, the remembered folder, page
// files written and compared with what the folder held, the theme's files
// copied, and the failures that stop a build.
#include "editor/SiteBuild.h"

#include "editor/PageGeneration.h"
#include "editor/SiteFile.h"
#include "editor/SiteModel.h"
#include "platform/FileSystem.h"
#include "platform/Prompts.h"
#include "store/DataStorageUnit.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using Names = std::vector<std::string>;

class SiteBuildTest : public ::testing::Test {
protected:
    SiteBuildTest() {
        model.SetDefaultTheme();
        model.Site.Title = "Site";
        model.Site.BottomLine = "bottom";
        model.Site.Pages = {
            {"One", "first", "1111"}, {"Two", "second", "2222"}, {"Three", "third", "3333"}};
    }

    // Builds into `folder`, answering Yes; the list of changed files, or
    // nullopt when the build gave no folder back.
    std::optional<Names> Build(const std::string& folder) {
        prompts.QueueYesNo(true);
        std::optional<Names> listed;
        const std::optional<std::string> buildDir =
            BuildSite(model.Site, folder, prompts, [&](const Names& files) { listed = files; });
        if (!buildDir)
            return std::nullopt;
        lastBuildDir = *buildDir;
        return listed;
    }

    std::string Out() const { return (dir.path() / "out").string() + "/"; }

    // What a page file holds after a build of the site as it is now.
    std::vector<std::string> Expected() const {
        TBuildContext context;
        context.Site = &model.Site;
        context.BuildDir = Out();
        context.BottomLineHtml = "bottom";
        std::vector<std::string> pages;
        for (int i = 0; i < static_cast<int>(model.Site.Pages.size()); ++i) {
            std::string page;
            GeneratePage(context, i, page);
            pages.push_back(page);
        }
        return pages;
    }

    kwtest::TempDir dir{true};
    TSiteModel model;
    kw::ScriptedPrompts prompts;
    std::string lastBuildDir;
};

} // namespace

TEST_F(SiteBuildTest, NoBuildsNothing) {
    model.Site.LastBuildDir = "/before/";
    bool called = false;
    const auto result = BuildSite(model.Site, Out(), prompts, [&](const Names&) { called = true; });
    EXPECT_FALSE(result);
    EXPECT_FALSE(called);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].kind, kw::ScriptedPrompts::Shown::YesNo);
    EXPECT_EQ(prompts.shown[0].caption, "Question");
    EXPECT_EQ(prompts.shown[0].text, "Build site in '" + Out() + "'?");
    EXPECT_TRUE(prompts.shown[0].questionIcon);
    EXPECT_EQ(model.Site.LastBuildDir, "/before/");
    EXPECT_FALSE(fs::exists(dir.path() / "out"));
}

TEST_F(SiteBuildTest, WritesEveryPageAndListsTheNewOnes) {
    fs::create_directory(dir.path() / "out");
    const auto listed = Build(Out());
    ASSERT_TRUE(listed);
    EXPECT_EQ(*listed, (Names{"index.html", "page2222.html", "page3333.html"}));
    EXPECT_EQ(model.Site.LastBuildDir, Out());
    EXPECT_EQ(lastBuildDir, Out());
    const auto expected = Expected();
    EXPECT_EQ(dir.Read("out/index.html"), expected[0]);
    EXPECT_EQ(dir.Read("out/page2222.html"), expected[1]);
    EXPECT_EQ(dir.Read("out/page3333.html"), expected[2]);
    EXPECT_FALSE(fs::exists(dir.path() / "out" / "page1111.html"));
    EXPECT_TRUE(prompts.Messages().empty());
}

TEST_F(SiteBuildTest, TheFolderIsRememberedAsGivenAndBuiltWithADelimiter) {
    fs::create_directory(dir.path() / "out");
    const std::string folder = (dir.path() / "out").string();
    ASSERT_TRUE(Build(folder));
    EXPECT_EQ(prompts.shown[0].text, "Build site in '" + folder + "'?");
    EXPECT_EQ(model.Site.LastBuildDir, folder);
    EXPECT_EQ(lastBuildDir, folder + "/");
    EXPECT_TRUE(fs::exists(dir.path() / "out" / "index.html"));
}

TEST_F(SiteBuildTest, OnlyPagesWhoseContentChangedAreListed) {
    fs::create_directory(dir.path() / "out");
    ASSERT_TRUE(Build(Out()));

    auto again = Build(Out());
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->empty());

    model.Site.Pages[0].Code = "changed first";
    model.Site.Pages[2].Code = "changed third";
    again = Build(Out());
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, (Names{"index.html", "page3333.html"}));
}

TEST_F(SiteBuildTest, LineEndsAndAMissingLastLineEndAreNoChange) {
    fs::create_directory(dir.path() / "out");
    const auto expected = Expected();
    std::string lf = expected[0];
    for (std::size_t at; (at = lf.find("\r\n")) != std::string::npos;)
        lf.replace(at, 2, "\n");
    // After the replacement the text ends in a lone LF, and dropping it leaves the last line
    // without a line end.
    lf.pop_back(); // no line end after the last line
    dir.Write("out/index.html", lf);
    std::string cr = expected[1];
    for (std::size_t at; (at = cr.find("\r\n")) != std::string::npos;)
        cr.replace(at, 2, "\r");
    dir.Write("out/page2222.html", cr);
    dir.Write("out/page3333.html", expected[2] + "<!-- more -->\r\n");

    const auto listed = Build(Out());
    ASSERT_TRUE(listed);
    EXPECT_EQ(*listed, Names{"page3333.html"});
    // A file that is not listed is still written: index.html holds the generated CR LF text again,
    // not the LF copy placed there.
    EXPECT_EQ(dir.Read("out/index.html"), expected[0]);
}

// A page file this user may write but not read reads back as empty, so it
// counts as unchanged whatever it held: the comparison in memory must agree.
TEST_F(SiteBuildTest, APageFileThatCannotBeReadBackIsNeverListed) {
    // Root can still read a file whose only permission is owner write, so the test cannot hold for
    // root.
    if (::geteuid() == 0)
        GTEST_SKIP() << "file permissions do not stop root";
    fs::create_directory(dir.path() / "out");
    dir.Write("out/page2222.html", "anything");
    // With owner write as the only permission, the build can replace the file but cannot read it.
    // Although "anything" differs from the new page, page2222.html is left out of the list.
    fs::permissions(dir.path() / "out" / "page2222.html", fs::perms::owner_write);
    const auto listed = Build(Out());
    ASSERT_TRUE(listed);
    EXPECT_EQ(*listed, (Names{"index.html", "page3333.html"}));
}

// Rotating by two turns One, Two, Three into Three, One, Two. Three becomes index.html, One now
// gets page1111.html and Two keeps page2222.html. The menu on every page follows the order, so all
// three files change and are listed.
TEST_F(SiteBuildTest, APageMovedToTheTopChangesEveryFile) {
    fs::create_directory(dir.path() / "out");
    ASSERT_TRUE(Build(Out()));
    std::rotate(model.Site.Pages.begin(), model.Site.Pages.begin() + 2, model.Site.Pages.end());
    const auto listed = Build(Out());
    ASSERT_TRUE(listed);
    EXPECT_EQ(*listed, (Names{"index.html", "page1111.html", "page2222.html"}));
    // The moved page's earlier file is left as it was.
    EXPECT_TRUE(fs::exists(dir.path() / "out" / "page3333.html"));
    // Expected() is called after the rotation, so it generates pages in the new order.
    EXPECT_EQ(dir.Read("out/index.html"), Expected()[0]);
}

// With no pages nothing is written and the list is empty. The callback still runs and the folder
// is still handed back.
TEST_F(SiteBuildTest, ASiteWithoutPagesListsNothing) {
    model.Site.Pages.clear();
    fs::create_directory(dir.path() / "out");
    const auto listed = Build(Out());
    ASSERT_TRUE(listed);
    EXPECT_TRUE(listed->empty());
    EXPECT_TRUE(fs::is_empty(dir.path() / "out"));
    EXPECT_EQ(lastBuildDir, Out());
}

// Notes, for every message, whether the first page file existed then.
class FileWatchingPrompts : public kw::ScriptedPrompts {
public:
    explicit FileWatchingPrompts(std::string file) : file_(std::move(file)) {}
    void ShowMessage(const std::string& text) override {
        ScriptedPrompts::ShowMessage(text);
        fileThere.push_back(fs::exists(file_));
    }
    std::vector<bool> fileThere;

private:
    std::string file_;
};

// There are two warnings, not three: one for the bottom line and one for page One's code. A bottom
// line translated for each page would warn once per page, twice here. Both warnings arrive while
// index.html does not exist yet. [title] gives the page title in page code ("one One") but nothing
// in the bottom line ("bottom "), on both pages. A null callback is accepted.
TEST_F(SiteBuildTest, TheBottomLineIsTranslatedOnceBeforeAnyFileWithoutAPageTitle) {
    model.Site.BottomLine = "[item]bottom [title]";
    model.Site.Pages = {{"One", "[item]one [title]", "1111"}, {"Two", "two", "2222"}};
    fs::create_directory(dir.path() / "out");
    FileWatchingPrompts watching(Out() + "index.html");
    watching.QueueYesNo(true);
    ASSERT_TRUE(BuildSite(model.Site, Out(), watching, nullptr));
    EXPECT_EQ(watching.Messages(),
              (Names{"Warning: [item] out of [list]", "Warning: [item] out of [list]"}));
    EXPECT_EQ(watching.fileThere, (std::vector<bool>{false, false}));
    const std::string index = dir.Read("out/index.html");
    const std::string second = dir.Read("out/page2222.html");
    EXPECT_NE(index.find("<li>one One</li>"), std::string::npos) << index;
    EXPECT_NE(index.find("<hr><li>bottom </li> </body>"), std::string::npos) << index;
    EXPECT_NE(second.find("<hr><li>bottom </li> </body>"), std::string::npos) << second;
}

// The binary file is 40,000 bytes of (i * 7) % 256. Since 7 and 256 share no factor, every byte
// value from 0 to 255 appears, NUL included, so a copy that stopped at NUL or changed line ends
// would not match. The second run proves theme files are never listed: run one lists only the
// three pages, run two nothing. Dot files are copied, the subfolder is not.
TEST_F(SiteBuildTest, ThemeFilesAreCopiedWholeAndNeverListed) {
    std::string binary;
    for (int i = 0; i < 40000; ++i)
        binary += static_cast<char>((i * 7) % 256);
    dir.Write("themes/t/files/big.bin", binary);
    dir.Write("themes/t/files/style.css", "body {}\n");
    dir.Write("themes/t/files/.hidden", "h");
    dir.Write("themes/t/files/sub/inner.css", "x");
    // The theme folder is given with backslashes, as a site file stores it. The copies land in
    // FilesDir under the build folder.
    model.Site.Theme.FilesPath = "themes\\t\\files\\";
    model.Site.Theme.FilesDir = "files";
    fs::create_directory(dir.path() / "out");

    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        const auto listed = Build(Out());
        ASSERT_TRUE(listed);
        EXPECT_EQ(listed->size(), run == 0 ? 3u : 0u);
        EXPECT_EQ(dir.Read("out/files/big.bin"), binary);
        EXPECT_EQ(dir.Read("out/files/style.css"), "body {}\n");
        EXPECT_EQ(dir.Read("out/files/.hidden"), "h");
        EXPECT_FALSE(fs::exists(dir.path() / "out" / "files" / "sub"));
        EXPECT_TRUE(prompts.Messages().empty());
    }
}

// A folder already at out/files/a.css makes that one copy fail. The failure becomes one message
// naming the file. b.css is still copied, and the three pages are still written and listed.
TEST_F(SiteBuildTest, AThemeFileThatCannotBeCopiedIsReportedAndTheBuildGoesOn) {
    dir.Write("themes/t/files/a.css", "a");
    dir.Write("themes/t/files/b.css", "b");
    model.Site.Theme.FilesPath = "themes\\t\\files\\";
    model.Site.Theme.FilesDir = "files";
    fs::create_directories(dir.path() / "out" / "files" / "a.css");

    const auto listed = Build(Out());
    ASSERT_TRUE(listed);
    EXPECT_EQ(prompts.Messages(), Names{"Wasn't able to copy 'a.css'"});
    EXPECT_EQ(dir.Read("out/files/b.css"), "b");
    EXPECT_EQ(listed->size(), 3u);
}

// A theme folder that does not exist is not an error and shows no message. The build still makes
// an empty FilesDir folder inside the build folder.
TEST_F(SiteBuildTest, AMissingThemeFolderCopiesNothingButMakesTheFolder) {
    model.Site.Theme.FilesPath = "themes\\gone\\files\\";
    model.Site.Theme.FilesDir = "files";
    fs::create_directory(dir.path() / "out");
    ASSERT_TRUE(Build(Out()));
    EXPECT_TRUE(prompts.Messages().empty());
    EXPECT_TRUE(fs::is_directory(dir.path() / "out" / "files"));
    EXPECT_TRUE(fs::is_empty(dir.path() / "out" / "files"));
}

// A folder named page2222.html makes writing the second page throw kw::IoError out of BuildSite.
// By then the folder has been remembered and index.html written. page3333.html is never reached,
// and the callback does not run.
TEST_F(SiteBuildTest, APageFileThatCannotBeCreatedStopsTheBuild) {
    fs::create_directory(dir.path() / "out");
    // A folder where the second page's file belongs.
    fs::create_directory(dir.path() / "out" / "page2222.html");
    bool called = false;
    prompts.QueueYesNo(true);
    EXPECT_THROW(BuildSite(model.Site, Out(), prompts, [&](const Names&) { called = true; }),
                 kw::IoError);
    EXPECT_FALSE(called);
    EXPECT_EQ(model.Site.LastBuildDir, Out());
    EXPECT_TRUE(fs::exists(dir.path() / "out" / "index.html"));
    EXPECT_FALSE(fs::exists(dir.path() / "out" / "page3333.html"));

    // A build folder that does not exist fails on its first page.
    prompts.QueueYesNo(true);
    // BuildSite does not create its build folder, so a missing one fails with the same error.
    EXPECT_THROW(BuildSite(model.Site, Out() + "missing/", prompts, nullptr), kw::IoError);
}

// Each row gives the second page an ID, or the theme a FilesDir, that would put a file outside
// "out", or under another name if cut at the NUL. Every row must throw kw::IoError, and neither
// the outside paths nor the cut names may exist afterwards. FilesPath is set only when FilesDir
// is, so the ID rows test the page ID alone.
TEST_F(SiteBuildTest, NamesFromTheSiteNeverLeaveTheBuildFolder) {
    fs::create_directory(dir.path() / "out");
    struct Row {
        const char* name;
        std::string id;
        std::string filesDir;
    } rows[] = {
        {"page ID with a slash", "/../../evil", ""},
        {"page ID with a backslash", "\\..\\..\\evil", ""},
        {"files folder ..", "1234", ".."},
        {"files folder with a slash", "1234", "a/../../b"},
        // The system would end these names at the NUL: "page12", "b".
        {"page ID with a NUL", std::string("12\0.evil", 8), ""},
        {"files folder with a NUL", "1234", std::string("b\0les", 5)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        model.Site.Pages = {{"One", "x", "1111"}, {"Two", "y", row.id}};
        model.Site.Theme.FilesDir = row.filesDir;
        model.Site.Theme.FilesPath = row.filesDir.empty() ? "" : "themes\\t\\f\\";
        prompts.QueueYesNo(true);
        EXPECT_THROW(BuildSite(model.Site, Out(), prompts, nullptr), kw::IoError);
        EXPECT_FALSE(fs::exists(dir.path() / "evil.html"));
        EXPECT_FALSE(fs::exists(dir.path() / "b"));
        EXPECT_FALSE(fs::exists(dir.path() / "out" / "page12"));
        EXPECT_FALSE(fs::exists(dir.path() / "out" / "b"));
    }
}

// Sites of a few hundred bytes whose placeholders and tags ask for pages of
// gigabytes: the build stops at the first page past the limit with a box
// naming it, leaves that page's file as it was and keeps the site.
TEST_F(SiteBuildTest, APageThatWouldGrowPastTheLimitStopsTheBuild) {
    struct Row {
        const char* name;
        std::function<void(TSite&)> make;
    } rows[] = {
        {"a menu item that inserts the previous menu",
         [](TSite& site) { site.Theme.MenuItem = "x%%MENU%%"; }},
        {"pages titled %%MENU%%",
         [](TSite& site) {
             for (TPage& page : site.Pages)
                 page.Title = "%%MENU%%";
         }},
        {"many [sitetitle] tags and a long site title",
         [](TSite& site) {
             // 100,000 [sitetitle] tags times a 4096-character title makes 409,600,000 bytes for
             // page 3. That is past the 268,435,456 bytes of 256 MiB.
             site.Title = std::string(4096, 's');
             std::string code;
             for (int i = 0; i < 100000; ++i)
                 code += "[sitetitle]";
             site.Pages[3].Code = code;
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path out = dir.path() / "limit";
        fs::remove_all(out);
        fs::create_directory(out);
        model.Site.Pages.clear();
        // Thirty pages with IDs "0" to "29". Page 0 is index.html and page i is page<i>.html. Each
        // row's change is applied on top of these pages.
        for (int i = 0; i < 30; ++i)
            model.Site.Pages.push_back({"Page " + std::to_string(i), "text", std::to_string(i)});
        row.make(model.Site);
        // Every file starts as "old", so a file still holding "old" afterwards was not rewritten.
        for (int i = 0; i < 30; ++i)
            dir.Write("limit/" + PageFileName(model.Site, i), "old");
        // A copy taken before the build, so the site can be compared after the failure.
        const TSite before = model.Site;

        prompts.QueueYesNo(true);
        bool called = false;
        std::string message;
        try {
            BuildSite(model.Site, out.string(), prompts, [&](const Names&) { called = true; });
            // Reached only if BuildSite returned; the limit must instead throw OutputLimitError.
            ADD_FAILURE() << "no error";
        } catch (const OutputLimitError& e) {
            message = e.what();
        }
        EXPECT_FALSE(called);
        // The pages before the named one are written, it and the rest not.
        int stopped = -1;
        // The page that stopped the build is found by its file name in parentheses in the message.
        // For the [sitetitle] row this is page 3, the only page with the tags.
        for (int i = 0; i < 30 && stopped < 0; ++i)
            if (message.find("(" + PageFileName(model.Site, i) + ")") != std::string::npos)
                stopped = i;
        ASSERT_GE(stopped, 0) << message;
        // The message quotes only the first 80 characters of the title.
        EXPECT_EQ(message, "The page \"" + model.Site.Pages[stopped].Title.substr(0, 80) + "\" (" +
                               PageFileName(model.Site, stopped) +
                               ") would be larger than 256 MiB; the build stops at this page.");
        for (int i = 0; i < 30; ++i)
            EXPECT_EQ(dir.Read("limit/" + PageFileName(model.Site, i)) == "old", i >= stopped) << i;
        // After the stop, no file whose name begins with ".kw~" may remain in the folder.
        EXPECT_TRUE(
            fs::is_empty(out) ||
            std::none_of(fs::directory_iterator(out), fs::directory_iterator(), [](const auto& e) {
                return e.path().filename().string().starts_with(".kw~");
            }));
        // The build sets LastBuildDir before it fails, so only that field is put back. The checks
        // that follow show the rest of the site unchanged.
        model.Site.LastBuildDir = before.LastBuildDir;
        EXPECT_EQ(model.Site.Pages.size(), before.Pages.size());
        EXPECT_EQ(model.Site.Title, before.Title);
        EXPECT_EQ(model.Site.Theme.MenuItem, before.Theme.MenuItem);
    }
}

// The same 409,600,000 bytes as the page row, but in the bottom line. The bottom line is
// translated before any page, so the error names no page and the folder stays empty.
TEST_F(SiteBuildTest, ABottomLineThatWouldGrowPastTheLimitStopsBeforeAnyPage) {
    model.Site.Title = std::string(4096, 's');
    model.Site.BottomLine.clear();
    for (int i = 0; i < 100000; ++i)
        model.Site.BottomLine += "[sitetitle]";
    fs::create_directory(dir.path() / "out");
    prompts.QueueYesNo(true);
    try {
        BuildSite(model.Site, Out(), prompts, nullptr);
        ADD_FAILURE() << "no error";
    } catch (const OutputLimitError& e) {
        EXPECT_STREQ(e.what(),
                     "The bottom line would be larger than 256 MiB; the build stops before any "
                     "page.");
    }
    EXPECT_TRUE(fs::is_empty(dir.path() / "out"));
}

// A site file may store the built-in theme as an earlier version of the editor
// wrote it, without a character set, or as someone wrote it by hand for
// another one. Opening, building and saving such a site keeps its template.
TEST_F(SiteBuildTest, AStoredDefaultThemeIsBuiltAndSavedAsItIsStored) {
    const struct Row {
        const char* name;
        std::string pageTemplate;
        std::string index; // the index page between the banner and "</html>"
    } rows[] = {
        {"the earlier built-in template",
         "<head>%%EXTRAS_HEADSTART%%<title>%%TITLE%%</title>%%EXTRAS_HEADEND%%</head><body>"
         "%%EXTRAS_BODYSTART%%<h1>%%SITETITLE%%</h1><hr>%%MENU%%<hr><h2>%%PAGETITLE%%<br></h2>"
         "%%BODY%%<hr>%%BOTTOMLINE%% %%EXTRAS_BODYEND%%</body>",
         "<head><title>Site - One</title></head><body><h1>Site</h1><hr>* One<br>"
         "* <a href=\"page2222.html\">Two</a><br>* <a href=\"page3333.html\">Three</a><br><hr>"
         "<h2>One<br></h2>first<hr>bottom </body>"},
        {"written by hand in windows-1252",
         "<head><meta charset=\"windows-1252\"><title>%%TITLE%%</title></head>"
         "<body>Caf\xE9: %%BODY%%</body>",
         "<head><meta charset=\"windows-1252\"><title>Site - One</title></head>"
         "<body>Caf\xE9: first</body>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TSite stored = model.Site;
        stored.Theme.Template = row.pageTemplate;
        TKrnDataStorage written;
        WriteSiteTree(stored, written);
        const std::string file = written.SaveToString();

        TKrnDataStorage read;
        read.LoadFromString(file);
        TSiteModel opened;
        ReadSiteTree(read, opened);
        EXPECT_EQ(opened.Site.Theme.Title, "(default)");
        EXPECT_EQ(opened.Site.Theme.Template, row.pageTemplate);

        fs::remove_all(dir.path() / "out");
        fs::create_directory(dir.path() / "out");
        model.Site = opened.Site;
        ASSERT_TRUE(Build(Out()));
        const std::string index = dir.Read("out/index.html");
        // The banner ends at the first "-->\r\n", which is five characters, so the page starts
        // right after it.
        const size_t start = index.find("-->\r\n") + 5;
        const std::string end = "\r\n</html>\r\n";
        ASSERT_GE(index.size(), start + end.size());
        EXPECT_EQ(index.substr(start, index.size() - start - end.size()), row.index);

        // Saved again, it is the same file but for the folder of the build.
        model.Site.LastBuildDir = stored.LastBuildDir;
        TKrnDataStorage saved;
        WriteSiteTree(model.Site, saved);
        EXPECT_EQ(saved.SaveToString(), file);
    }
}
