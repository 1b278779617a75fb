// A whole site build's page generation in memory: every page of a 1,000-page
// site with the built-in theme. Every page carries the whole menu, so the
// output grows with the square of the page count.
#include "bench/support/SampleSite.h"
#include "editor/Markup.h"
#include "editor/PageGeneration.h"
#include "editor/SiteModel.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <string>

namespace {

void BM_GenerateSite(benchmark::State& state) {
    const TSiteModel model = MakeBenchmarkSite(static_cast<int>(state.range(0)));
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
