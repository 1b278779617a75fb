// The values one site build shares between its pages. Every text starts
// empty and keeps its value until next assigned, also from page to page.
#pragma once

#include "editor/SiteModel.h"

#include <cstdint>
#include <string>

struct TBuildContext {
    const TSite* Site = nullptr;      // the site being built; owned by the window
    std::string BuildDir;             // output folder, ending in a separator
    std::string PageTitleFull;        // %%TITLE%%
    std::string PageTitle;            // %%PAGETITLE%%, and the markup's [title]
    std::string PageFile;             // %%PAGEFILE%%
    std::string Body;                 // %%BODY%%
    std::string BottomLineHtml;       // %%BOTTOMLINE%%
    std::string MenuEntryTitle;       // %%MENUITEM%%
    std::string MenuEntryUrl;         // %%MENUITEMURL%%
    std::string MenuEntryInfo;        // %%MENUITEMINFO%%
    std::int32_t MenuEntryNumber = 0; // %%MENUITEMNUMBER%%
    std::string Menu;                 // %%MENU%%
    std::string Previous;             // %%PREVIOUS%%
    std::string Next;                 // %%NEXT%%
    std::string HeadStart;            // %%EXTRAS_HEADSTART%%
    std::string HeadEnd;              // %%EXTRAS_HEADEND%%
    std::string BodyStart;            // %%EXTRAS_BODYSTART%%
    std::string BodyEnd;              // %%EXTRAS_BODYEND%%
};
