// Loading and saving a site-like store of about 20 MB: 5,000 page groups of a
// few entries, with values of a few KB holding line ends, blanks and quotes.
#include "store/DataStorageUnit.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// Fills the store with one "Pages" entry holding 5,000 children "Page0" to "Page4999", each with a
// title, an ID from 1000 upward and the same code text; the code line is 50 bytes, so the loop
// stops at exactly 70 copies, 3,500 bytes, and the pages hold about 17.5 MB of code before titles
// and syntax.
void BuildSite(TKrnDataStorage& s) {
    std::string code;
    while (code.size() < 3500)
        code += "Some [b]page[/b] text with \"quotes\"; and blanks.\r\n";
    TKrnDataEntry* pages = s.SetValue("Pages", "");
    for (int i = 0; i < 5000; ++i) {
        TKrnDataEntry* page = pages->SetValue("Page" + std::to_string(i), "");
        page->SetValue("Title", "Page number " + std::to_string(i));
        page->SetValue("ID", std::to_string(1000 + i));
        page->SetValue("Code", code);
    }
    s.SetValue("Title", "A big site");
}

// One fixed name in the temporary folder, shared by both file benchmarks; each removes it when it
// finishes.
std::string TempFile() {
    return (std::filesystem::temp_directory_path() / "kw-store-bench.txt").string();
}

void BM_SaveToString(benchmark::State& state) {
    TKrnDataStorage s;
    BuildSite(s);
    size_t bytes = 0;
    for (auto _ : state) {
        // The store never changes, so every iteration produces the same text, and the size from
        // the last one stands for all.
        std::string text = s.SaveToString();
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes * state.iterations()));
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

void BM_LoadFromString(benchmark::State& state) {
    TKrnDataStorage s;
    BuildSite(s);
    const std::string text = s.SaveToString();
    for (auto _ : state) {
        // A fresh store each iteration, so every load starts from an empty tree.
        TKrnDataStorage loaded;
        loaded.LoadFromString(text);
        benchmark::DoNotOptimize(loaded.Root->FirstChild);
    }
    state.SetBytesProcessed(static_cast<int64_t>(text.size() * state.iterations()));
}

void BM_SaveToFile(benchmark::State& state) {
    TKrnDataStorage s;
    BuildSite(s);
    // Bytes processed is taken from the in-memory text's length, measured once before the loop.
    const size_t bytes = s.SaveToString().size();
    const std::string file = TempFile();
    for (auto _ : state)
        if (!s.SaveToFile(file))
            state.SkipWithError("cannot create the file");
    std::remove(file.c_str());
    state.SetBytesProcessed(static_cast<int64_t>(bytes * state.iterations()));
}

void BM_LoadFromFile(benchmark::State& state) {
    TKrnDataStorage s;
    BuildSite(s);
    const std::string file = TempFile();
    const size_t bytes = s.SaveToString().size();
    // Written once; every iteration then reads the same file.
    if (!s.SaveToFile(file))
        state.SkipWithError("cannot create the file");
    for (auto _ : state) {
        TKrnDataStorage loaded;
        if (!loaded.LoadFromFile(file))
            state.SkipWithError("cannot open the file");
        benchmark::DoNotOptimize(loaded.Root->FirstChild);
    }
    std::remove(file.c_str());
    state.SetBytesProcessed(static_cast<int64_t>(bytes * state.iterations()));
}

} // namespace

BENCHMARK(BM_SaveToString)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFromString)->Unit(benchmark::kMillisecond);
// Real time for the file benchmarks, so time spent waiting on the disk counts.
BENCHMARK(BM_SaveToFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadFromFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
