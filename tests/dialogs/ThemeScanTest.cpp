// The theme scan over fixture folders below "themes/" in a temporary current
// directory: the description's keys and defaults, the template files, which
// entries count as themes, the files folder checks and the preselection.
#include "dialogs/ThemeScan.h"

#include "store/DataStorageUnit.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

using Keys = std::vector<std::pair<std::string, std::string>>;

// info.txt is written through TKrnDataStorage, so the keys are stored in the format ScanThemes
// parses.
class ThemeScanTest : public ::testing::Test {
protected:
    // Writes "themes/<folder>/info.txt" holding the given root entries.
    void Info(const std::string& folder, const Keys& keys) const {
        TKrnDataStorage store;
        for (const auto& [key, value] : keys)
            store.SetValue(key, value);
        dir.Write("themes/" + folder + "/info.txt", store.SaveToString());
    }

    kwtest::TempDir dir{true};
};

// A record with only a title, which is enough for PreselectTheme.
TThemeInfo Titled(const std::string& title) {
    TThemeInfo theme;
    theme.Title = title;
    return theme;
}

} // namespace

TEST_F(ThemeScanTest, NoThemesFolderGivesNoThemes) {
    // A missing "themes" folder gives an empty list and no error.
    EXPECT_TRUE(ScanThemes().empty());
}

TEST_F(ThemeScanTest, FullThemeFillsEveryField) {
    Info("night", {{"Title", "Night sky"}, {"Info", "Dark\r\nand \"blue\""}, {"Files", "img"}});
    dir.Write("themes/night/template.html", "<html>\n%%BODY%%\n</html>");
    dir.Write("themes/night/menuitem.html", "<a href=\"%%MENUITEMURL%%\">x</a>\r\n");
    dir.Write("themes/night/menuitemactive.html", "");

    // No shot.jpg is written, yet ShotFile is still filled in, since it is built from the folder
    // name. The template's LF endings become CRLF, and a CRLF is added after the last line. The
    // empty menuitemactive.html gives empty text, not an error.
    const std::vector<TThemeInfo> themes = ScanThemes();
    ASSERT_EQ(themes.size(), 1u);
    const TThemeInfo& t = themes[0];
    EXPECT_EQ(t.Title, "Night sky");
    EXPECT_EQ(t.Info, "Dark\r\nand \"blue\"");
    EXPECT_EQ(t.ShotFile, "themes\\night\\shot.jpg");
    EXPECT_EQ(t.FilesDir, "img");
    EXPECT_EQ(t.FilesPath, "themes\\night\\img\\");
    EXPECT_EQ(t.Template, "<html>\r\n%%BODY%%\r\n</html>\r\n");
    EXPECT_EQ(t.MenuItem, "<a href=\"%%MENUITEMURL%%\">x</a>\r\n");
    EXPECT_EQ(t.MenuItemActive, "");
}

// A folder without info.txt still counts as a theme. It gets the default title and info, and each
// missing template gives "Error opening" followed by its backslash path.
TEST_F(ThemeScanTest, MissingFilesGiveDefaultsAndErrorTexts) {
    dir.Write("themes/bare/readme", "not a theme file");
    Info("empty", {{"Title", ""}, {"Info", ""}, {"Files", ""}});

    const std::vector<TThemeInfo> themes = ScanThemes();
    ASSERT_EQ(themes.size(), 2u);
    const TThemeInfo& bare = themes[0];
    EXPECT_EQ(bare.Title, "(error: untitled)");
    EXPECT_EQ(bare.Info, "No info");
    EXPECT_EQ(bare.ShotFile, "themes\\bare\\shot.jpg");
    EXPECT_EQ(bare.FilesDir, "");
    EXPECT_EQ(bare.FilesPath, "");
    EXPECT_EQ(bare.Template, "Error opening themes\\bare\\template.html");
    EXPECT_EQ(bare.MenuItem, "Error opening themes\\bare\\menuitem.html");
    EXPECT_EQ(bare.MenuItemActive, "Error opening themes\\bare\\menuitemactive.html");

    // Keys present with an empty value give the empty text, not the default.
    const TThemeInfo& empty = themes[1];
    EXPECT_EQ(empty.Title, "");
    EXPECT_EQ(empty.Info, "");
    EXPECT_EQ(empty.FilesPath, "");
}

// Folders created as b, a, c come back as A, B, C, so the order does not follow creation. The
// hidden folder and the plain file are skipped.
TEST_F(ThemeScanTest, OnlyVisibleFoldersAreThemesInListingOrder) {
    Info("b", {{"Title", "B"}});
    Info("a", {{"Title", "A"}});
    Info(".hidden", {{"Title", "Hidden"}});
    dir.Write("themes/plain.txt", "Title \"File\";\r\n");
    Info("c", {{"Title", "C"}});

    std::vector<std::string> titles;
    for (const TThemeInfo& t : ScanThemes())
        titles.push_back(t.Title);
    EXPECT_EQ(titles, (std::vector<std::string>{"A", "B", "C"}));
}

// Files is accepted only as a single folder name. Dots, path steps, separators, a drive colon, an
// empty value or an embedded NUL all give no files folder. Spaces are kept as typed.
TEST_F(ThemeScanTest, FilesMustBeOneFolderName) {
    struct Row {
        std::string folder;
        std::string files;
        std::string filesPath;
    };
    const Row rows[] = {
        {"t1", "img", "themes\\t1\\img\\"},
        {"t2", "..", ""},
        {"t3", ".", ""},
        {"t4", "img\\..\\..", ""},
        {"t5", "../../etc", ""},
        {"t6", "c:x", ""},
        {"t7", "", ""},
        {"t8", " img ", "themes\\t8\\ img \\"},
        // A folder name this system allows but a stored path could not hold
        // as one folder: the theme keeps no files folder.
        {"a:b", "img", ""},
        // The system would end the folder's name at the NUL: "b".
        {"t9", std::string("b\0les", 5), ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.folder + " / " + row.files);
        Info(row.folder, {{"Files", row.files}});
        // ReadTheme takes a folder name below "themes".
        const TThemeInfo t = ReadTheme(row.folder);
        EXPECT_EQ(t.FilesPath, row.filesPath);
        // FilesDir is kept only when FilesPath was built, so a rejected value empties both.
        EXPECT_EQ(t.FilesDir, row.filesPath.empty() ? "" : row.files);
    }
}

TEST_F(ThemeScanTest, ReadThemeFileJoinsLinesWithCrLf) {
    struct Row {
        const char* name;
        const char* content;
        const char* expected;
    };
    // LF, CRLF and a lone CR each end a line. Every line, including an unterminated last one,
    // comes back ending in CRLF. A Ctrl-Z at the start of a line ends the text; inside a line it
    // is kept.
    const Row rows[] = {
        {"crlf", "a\r\nb\r\n", "a\r\nb\r\n"},
        {"lf without last end", "a\nb", "a\r\nb\r\n"},
        {"lone cr", "a\rb\r", "a\r\nb\r\n"},
        {"blank lines", "\n\na", "\r\n\r\na\r\n"},
        {"empty", "", ""},
        {"ctrl-z ends",
         "a\r\n\x1a"
         "b\r\n",
         "a\r\n"},
        {"ctrl-z inside a line",
         "a\x1a"
         "b",
         "a\x1a"
         "b\r\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        dir.Write("themes/t/f.html", row.content);
        EXPECT_EQ(ReadThemeFile("themes\\t\\f.html"), row.expected);
    }
    // A missing file, and a folder given as a file, both give "Error opening" followed by the path
    // exactly as passed.
    EXPECT_EQ(ReadThemeFile("themes\\t\\none.html"), "Error opening themes\\t\\none.html");
    EXPECT_EQ(ReadThemeFile("themes\\t"), "Error opening themes\\t");
}

TEST(ThemePreselection, LastExactMatchOrDefault) {
    const std::vector<TThemeInfo> themes = {Titled("Blue"), Titled("Red"), Titled("Blue"),
                                            Titled("(error: untitled)")};
    struct Row {
        const char* siteTitle;
        int index;
        bool warn;
    };
    // The last exact match wins: "Blue" gives 2, not 0. With no match, the index is themes.size(),
    // the built-in entry after the four installed ones. Only "(default)" falls back without a
    // warning; case, a trailing space and an empty title all warn.
    const Row rows[] = {
        {"Red", 1, false},  {"Blue", 2, false}, {"(default)", 4, false}, {"blue", 4, true},
        {"Blue ", 4, true}, {"Gone", 4, true},  {"", 4, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.siteTitle);
        const TThemePreselection p = PreselectTheme(themes, row.siteTitle);
        EXPECT_EQ(p.Index, row.index);
        EXPECT_EQ(p.Warn, row.warn);
    }

    // With nothing installed, the built-in entry is index 0.
    const TThemePreselection none = PreselectTheme({}, "(default)");
    EXPECT_EQ(none.Index, 0);
    EXPECT_FALSE(none.Warn);
    // An installed theme may carry the built-in title; it then matches.
    const TThemePreselection installed = PreselectTheme({Titled("(default)")}, "(default)");
    EXPECT_EQ(installed.Index, 0);
    EXPECT_FALSE(installed.Warn);
}

TEST(ThemePreselection, WarningNamesTheTitle) {
    EXPECT_EQ(ThemeNotInstalledWarning("Old"),
              "Warning! The site uses a theme named 'Old' which is not installed! The default "
              "theme will be selected instead. If you press OK, the current page's theme will "
              "be lost and replaced with the theme you selected. If you press cancel, the theme "
              "will not be lost.");
}
