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
