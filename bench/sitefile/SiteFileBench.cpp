// Opening and saving large site files in memory: the store text of a site of
// 10,000 to 100,000 pages written from the model, and read back into a fresh
// model, once with every page's ID in the file and once with none (every ID
// made anew). Each size is fitted against a straight line, so a cost that
// grows faster than the page count shows as a poor fit and as a time per
// page that rises with the size.
#include "bench/support/SampleSite.h"
#include "editor/SiteFile.h"
#include "editor/SiteModel.h"
#include "store/DataStorageUnit.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

std::string SiteText(int pages, bool withIDs) {
    TSiteModel model = MakeBenchmarkSite(pages);
    if (!withIDs)
        for (TPage& page : model.Site.Pages)
            page.ID.clear();
    TKrnDataStorage store;
    WriteSiteTree(model.Site, store);
    return store.SaveToString();
}

void CountPages(benchmark::State& state) {
    state.SetComplexityN(state.range(0));
    state.counters["per_page"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}

void BM_SaveSite(benchmark::State& state) {
    const TSiteModel model = MakeBenchmarkSite(static_cast<int>(state.range(0)));
    size_t bytes = 0;
    for (auto _ : state) {
        TKrnDataStorage store;
        WriteSiteTree(model.Site, store);
        const std::string text = store.SaveToString();
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    CountPages(state);
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

void OpenSite(benchmark::State& state, bool withIDs) {
    const std::string text = SiteText(static_cast<int>(state.range(0)), withIDs);
    for (auto _ : state) {
        TKrnDataStorage store;
        store.LoadFromString(text);
        TSiteModel model;
        ReadSiteTree(store, model);
        benchmark::DoNotOptimize(model.Site.Pages.data());
    }
    CountPages(state);
}

void BM_OpenSiteWithIDs(benchmark::State& state) {
    OpenSite(state, true);
}

void BM_OpenSiteWithoutIDs(benchmark::State& state) {
    OpenSite(state, false);
}

} // namespace

BENCHMARK(BM_SaveSite)
    ->Arg(10000)
    ->Arg(40000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_OpenSiteWithIDs)
    ->Arg(10000)
    ->Arg(40000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_OpenSiteWithoutIDs)
    ->Arg(10000)
    ->Arg(40000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK_MAIN();
