// The decisions behind the page and site commands, without a window.
#include "editor/PageCommands.h"

#include "tests/support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Only an empty name and a name starting with a dot are refused; a leading blank makes " .x"
// acceptable. An empty refusal text means acceptance.
TEST(PageCommands, PageNamesRefusedAndTaken) {
    struct Row {
        const char* name;
        const char* refusal;
    } rows[] = {
        {"", "You must give at least one character for a name"},
        {".", "A name cannot begin with a \".\""},
        {".hidden", "A name cannot begin with a \".\""},
        {" .x", ""},
        {" ", ""},
        {"a.", ""},
        {"Home", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(PageNameRefusal(row.name), row.refusal);
    }
}

TEST(PageCommands, TitlesClashIgnoringTheCaseOfAsciiLettersOnly) {
    // The index is the page being renamed, so its own title never clashes; -1 checks against every
    // page. Blanks count, so a trailing blank avoids the clash.
    TSite site;
    site.Pages = {TPage{"Home", "", "1"}, TPage{"Caf\xe9", "", "2"}, TPage{"Roses", "", "3"}};
    struct Row {
        int index;
        const char* name;
        bool taken;
    } rows[] = {
        {0, "Home", false}, // its own title
        {0, "HOME", false}, // its own title in other case
        {1, "home", true},    {2, "hOmE", true},     {2, "Home ", false},
        {0, "CAF\xe9", true}, {0, "CAF\xc9", false}, // only a to z fold
        {0, "Rose", false},   {-1, "roses", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.index) + " " + row.name);
        EXPECT_EQ(TitleTakenByAnotherPage(site, row.index, row.name), row.taken);
    }
}

TEST(PageCommands, SelectionAfterRemovingAndMoving) {
    // Neighbour is the index to select in the list before removal, and After is that page's index
    // once removal is done. Both are -1 when nothing is left. Traced: removing 0 of 3 picks 1,
    // which then becomes 0.
    struct Removal {
        int index, count, neighbour, after;
    } removals[] = {
        {0, 1, -1, -1}, // the only page: nothing left
        {2, 3, 1, 1},   // the last page: the one before it
        {0, 3, 1, 0},   // the first: the next one, which moves into its place
        {1, 3, 2, 1},
    };
    for (const Removal& r : removals) {
        SCOPED_TRACE(std::to_string(r.index) + " of " + std::to_string(r.count));
        const TRemoval got = RemovalSelection(r.index, r.count);
        EXPECT_EQ(got.Neighbour, r.neighbour);
        EXPECT_EQ(got.After, r.after);
    }

    // Move targets are -1 when no move is possible: no selection, or already at the top or bottom.
    EXPECT_EQ(MoveUpTarget(-1), -1);
    EXPECT_EQ(MoveUpTarget(0), -1);
    EXPECT_EQ(MoveUpTarget(1), 0);
    EXPECT_EQ(MoveDownTarget(-1, 3), -1);
    EXPECT_EQ(MoveDownTarget(2, 3), -1);
    EXPECT_EQ(MoveDownTarget(1, 3), 2);
    EXPECT_EQ(MoveDownTarget(0, 1), -1);

    TSite site;
    site.Pages = {TPage{"A", "a", "1"}, TPage{"B", "b", "2"}};
    // Whole pages swap, ID included, so each page keeps its file name.
    SwapPages(site, 0, 1);
    EXPECT_EQ(site.Pages[0].Title, "B");
    EXPECT_EQ(site.Pages[0].Code, "b");
    EXPECT_EQ(site.Pages[0].ID, "2");
    EXPECT_EQ(site.Pages[1].ID, "1");
}

TEST(PageCommands, HelpNamesTheCurrentDirectory) {
    // The temporary directory is made current, so CurrentDirectory has a known value to match.
    kwtest::TempDir dir(true);
    EXPECT_EQ(CurrentDirectory(), std::filesystem::current_path().string());
    EXPECT_NE(CurrentDirectory().back(), '/');
    // The given directory is named as is, after the Help subdirectory.
    EXPECT_EQ(HelpLocationText("/opt/kweftora"),
              "Read the help files from the Help subdirectory in /opt/kweftora");
}

} // namespace
