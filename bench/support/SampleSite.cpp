/*
 * Builds the two in-memory sample sites the benchmarks share. MakeBenchmarkSite starts from the
 * built-in theme and adds pages of one fixed short piece of markup, while MakeMenuSite sets its
 * own template and menu item strings and adds pages of about 1.5 KB of text. Both number pages
 * from 0, put that number in the title and the text, and give each page a zero-padded ID of at
 * least four digits; nothing is written to disk.
 */
#include "bench/support/SampleSite.h"

#include <algorithm>
#include <string>

TSiteModel MakeBenchmarkSite(int pages) {
    TSiteModel model;
    model.SetDefaultTheme();
    model.Site.Title = "Benchmark Site";
    model.Site.BottomLine = "Made using [link=https://example.org]the editor[/link].";
    for (int i = 0; i < pages; ++i) {
        const std::string n = std::to_string(i);
        // Zero-pads the number to four digits: 7 gives "0007", 123 gives "0123"; 4 minus at most 4
        // never goes below zero, so 12345 stays "12345" unpadded.
        std::string id = std::string(4 - std::min<size_t>(4, n.size()), '0') + n;
        model.Site.Pages.push_back(
            TPage{"Page number " + n,
                  "Welcome to page " + n +
                      " of the site.\r\nIt has [b]bold[/b] and [i]italic[/i] "
                      "text, a [link=https://example.org]link[/link]\r\nand a "
                      "list:\r\n[list]\r\n[item]one[/item]\r\n[item]two[/item]\r\n"
                      "[/list]\r\nThe end.",
                  id});
    }
    return model;
}

// The theme is set here field by field instead of through SetDefaultTheme.
TSiteModel MakeMenuSite(int pages) {
    TSiteModel model;
    TThemeInfo& theme = model.Site.Theme;
    theme.Title = "Benchmark";
    theme.Template =
        "<head>\r\n<meta charset=\"utf-8\">\r\n<title>%%TITLE%%</title>\r\n"
        "<link rel=\"stylesheet\" href=\"style.css\">\r\n%%EXTRAS_HEADEND%%</head>\r\n<body>\r\n"
        "<header><h1>%%SITETITLE%%</h1></header>\r\n<nav><ul>\r\n%%MENU%%</ul></nav>\r\n"
        "<main>\r\n<h2>%%PAGETITLE%%</h2>\r\n%%BODY%%\r\n</main>\r\n"
        "<p class=\"nav\">%%PREVIOUS%% | %%NEXT%%</p>\r\n"
        "<footer>%%BOTTOMLINE%%</footer>\r\n</body>";
    theme.MenuItem = "<li><a href=\"%%MENUITEMURL%%\" title=\"%%MENUITEMINFO%%\">%%MENUITEM%%</a>"
                     "</li>\r\n";
    theme.MenuItemActive = "<li class=\"active\"><b>%%MENUITEM%%</b></li>\r\n";
    model.Site.Title = "Benchmark Site";
    model.Site.BottomLine = "Made using [link=https://example.org]the editor[/link].";
    const std::string paragraph =
        "Lorem ipsum dolor sit amet, [b]consectetur adipiscing[/b] elit, sed do eiusmod "
        "tempor incididunt ut labore et dolore magna aliqua. Ut enim ad minim veniam, quis "
        "nostrud [i]exercitation ullamco[/i] laboris nisi ut aliquip ex ea commodo "
        "consequat; see [link=https://example.org/more]the notes[/link].\r\n";
    for (int i = 0; i < pages; ++i) {
        const std::string n = std::to_string(i);
        std::string id = std::string(4 - std::min<size_t>(4, n.size()), '0') + n;
        std::string code = "Page " + n + " begins here.\r\n";
        // Appends whole paragraphs until the code reaches 1,500 bytes, so each page ends at the
        // first paragraph boundary at or past that size; the page number in the first line keeps
        // the pages distinct.
        while (code.size() < 1500)
            code += paragraph;
        model.Site.Pages.push_back(TPage{"Page " + n, code, id});
    }
    return model;
}
