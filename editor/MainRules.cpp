// The main window's rules that need no widgets: the commit of the code area
// and the top bar's caption.
#include "editor/MainRules.h"

#include <cassert>

std::string EditingCaption(const std::string& pageTitle, const std::string& siteTitle) {
    return "  Editing \"" + pageTitle + "\" of \"" + siteTitle + "\"";
}

TShownPage ApplyPageSelection(TSite& site, std::int32_t& currentPage, int selected,
                              const std::string& codeAreaText) {
    if (selected == -1)
        return {};
    const auto pageCount = static_cast<std::int32_t>(site.Pages.size());
    assert(selected >= 0 && selected < pageCount);
    assert(currentPage >= -1 && currentPage < pageCount);
    if (currentPage >= 0 && currentPage < pageCount)
        site.Pages[static_cast<size_t>(currentPage)].Code = codeAreaText;
    const TPage& shown = site.Pages.at(static_cast<size_t>(selected));
    currentPage = selected;
    return {shown.Code, EditingCaption(shown.Title, site.Title)};
}
