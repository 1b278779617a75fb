// What the main window does to the site when the page list's selection
// changes, and the caption it then shows above the code area. Kept free of
// widgets: the window passes the code area's text in and shows what comes out.
#pragma once

#include "editor/SiteModel.h"

#include <cstdint>
#include <string>

// "  Editing \"<page title>\" of \"<site title>\"".
std::string EditingCaption(const std::string& pageTitle, const std::string& siteTitle);

// What the window shows after a selection change.
struct TShownPage {
    std::string Code;    // for the code area
    std::string Caption; // for the top bar
};

// The selection rule. `selected` is the index now selected in the page list
// (-1 for none), `currentPage` the page whose code the code area was showing
// (-1 for none), `codeAreaText` what the code area holds now.
// - Nothing selected: nothing is stored, `currentPage` keeps its value, and
//   the code area and the caption are to be emptied.
// - Otherwise the code area's text goes into page `currentPage` (when it is
//   not -1), then page `selected` is shown and becomes `currentPage`.
// `currentPage` must be -1 or a page of the site, and `selected` a page of the
// site or -1.
TShownPage ApplyPageSelection(TSite& site, std::int32_t& currentPage, int selected,
                              const std::string& codeAreaText);
