// A whole site build's page generation in memory: every page of a 1,000-page
// site with the built-in theme. Every page carries the whole menu, so the
// output grows with the square of the page count.
#include "editor/Markup.h"
#include "editor/PageGeneration.h"
#include "editor/SiteModel.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <string>

namespace {

TSiteModel MakeSite(int pages) {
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

void BM_GenerateSite(benchmark::State& state) {
    const TSiteModel model = MakeSite(static_cast<int>(state.range(0)));
    std::size_t total = 0;
    for (auto _ : state) {
        TBuildContext context;
        context.Site = &model.Site;
        context.BottomLineHtml = TranslateMarkup(model.Site.BottomLine, context.PageTitle,
                                                 model.Site, [](const std::string&) {});
        total = 0;
        std::string page;
        for (int i = 0; i < static_cast<int>(model.Site.Pages.size()); ++i) {
            page.clear();
            GeneratePage(context, i, page);
            benchmark::DoNotOptimize(page.data());
            total += page.size();
        }
    }
    state.counters["site_bytes"] = static_cast<double>(total);
    state.SetBytesProcessed(static_cast<int64_t>(total) * state.iterations());
}
BENCHMARK(BM_GenerateSite)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
