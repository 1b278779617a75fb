/*
 * Checks the editor's page-switching rule without a window. ApplyPageSelection first stores the
 * code-area text into the page at current, then moves current to the selected index. It returns
 * that page's code together with the caption that EditingCaption builds from the page and site
 * titles. Each test starts from the two-page site that TwoPages builds.
 */
#include "editor/MainRules.h"

#include <gtest/gtest.h>

namespace {

TSite TwoPages() {
    TSite site;
    site.Title = "Garden";
    // Each page is given as title, code and ID, in that order, as the checks on Title and Code
    // below show.
    site.Pages = {{"Home", "home code", "1111"}, {"Roses", "rose code", "2222"}};
    return site;
}

} // namespace

TEST(EditingCaption, JoinsTitlesInQuotes) {
    EXPECT_EQ(EditingCaption("Home", "Garden notes"), "  Editing \"Home\" of \"Garden notes\"");
    // Empty titles still keep the two leading blanks and both pairs of quotes.
    EXPECT_EQ(EditingCaption("", ""), "  Editing \"\" of \"\"");
}

TEST(ApplyPageSelection, StoresEditedTextInThePageItCameFromThenShowsTheNewOne) {
    TSite site = TwoPages();
    std::int32_t current = 0;
    // Traced: current is 0 and the selection is 1, so the text lands in Home, current becomes 1
    // and Roses is shown.
    const TShownPage shown = ApplyPageSelection(site, current, 1, "home\r\nedited");
    EXPECT_EQ(site.Pages[0].Code, "home\r\nedited");
    EXPECT_EQ(site.Pages[1].Code, "rose code");
    EXPECT_EQ(current, 1);
    EXPECT_EQ(shown.Code, "rose code");
    EXPECT_EQ(shown.Caption, "  Editing \"Roses\" of \"Garden\"");
}

TEST(ApplyPageSelection, SameSelectionCommitsAndShowsTheCommittedText) {
    TSite site = TwoPages();
    std::int32_t current = 1;
    // The caption reads the site title at call time, so a rename shows at the next selection.
    site.Title = "Renamed";
    const TShownPage shown = ApplyPageSelection(site, current, 1, "typed");
    EXPECT_EQ(site.Pages[1].Code, "typed");
    EXPECT_EQ(shown.Code, "typed");
    EXPECT_EQ(shown.Caption, "  Editing \"Roses\" of \"Renamed\"");
    EXPECT_EQ(current, 1);
}

TEST(ApplyPageSelection, NothingSelectedStoresNothingAndKeepsCurrentPage) {
    TSite site = TwoPages();
    std::int32_t current = 0;
    // A selection of -1 stores nothing: the text is dropped, current stays and the shown page is
    // empty.
    const TShownPage shown = ApplyPageSelection(site, current, -1, "lost");
    EXPECT_EQ(site.Pages[0].Code, "home code");
    EXPECT_EQ(current, 0);
    EXPECT_EQ(shown.Code, "");
    EXPECT_EQ(shown.Caption, "");
}

TEST(ApplyPageSelection, NoCurrentPageDropsTheCodeAreaText) {
    TSite site = TwoPages();
    std::int32_t current = -1;
    // With current at -1 the text has no page to go to and is lost.
    const TShownPage shown = ApplyPageSelection(site, current, 0, "typed with no page");
    EXPECT_EQ(site.Pages[0].Code, "home code");
    EXPECT_EQ(site.Pages[1].Code, "rose code");
    EXPECT_EQ(shown.Code, "home code");
    EXPECT_EQ(current, 0);
}

TEST(ApplyPageSelection, TextFollowsAPageThatMoved) {
    // Move down: the shown page 0 is now at index 1, and the caller has moved
    // the current page along before selecting it again.
    TSite site = TwoPages();
    // Current must already hold the page's new index, since the text goes to whatever index
    // current holds.
    std::swap(site.Pages[0], site.Pages[1]);
    std::int32_t current = 1;
    const TShownPage shown = ApplyPageSelection(site, current, 1, "edited home");
    EXPECT_EQ(site.Pages[1].Title, "Home");
    EXPECT_EQ(site.Pages[1].Code, "edited home");
    EXPECT_EQ(site.Pages[0].Code, "rose code");
    EXPECT_EQ(shown.Code, "edited home");
}
