// The 17 placeholders of page and menu item templates, in the order the
// expansion replaces them; tests write their own list rather than take the
// program's, so a placeholder dropped from the program is caught.
#pragma once

namespace kw::test {

inline constexpr const char* kTemplatePlaceholders[] = {
    "%%TITLE%%",         "%%PAGETITLE%%",        "%%SITETITLE%%",      "%%PAGEFILE%%",
    "%%BODY%%",          "%%BOTTOMLINE%%",       "%%MENUITEM%%",       "%%MENUITEMURL%%",
    "%%MENUITEMINFO%%",  "%%MENUITEMNUMBER%%",   "%%MENU%%",           "%%PREVIOUS%%",
    "%%NEXT%%",          "%%EXTRAS_HEADSTART%%", "%%EXTRAS_HEADEND%%", "%%EXTRAS_BODYSTART%%",
    "%%EXTRAS_BODYEND%%"};

} // namespace kw::test
