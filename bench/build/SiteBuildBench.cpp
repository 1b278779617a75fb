// A whole site build on disk: a 1,000-page site with the built-in theme built
// into a temporary folder, every page file read before, written safely and
// read back to be compared. "Rebuild" builds into the folder the previous
// build filled, so every comparison finds equal content; "Fresh" builds into
// an empty folder each time.
#include "bench/support/SampleSite.h"
#include "editor/SiteBuild.h"
#include "editor/SiteModel.h"
#include "platform/Prompts.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

// A folder of its own below the system's temporary folder, removed afterwards.
class ScratchDir {
public:
    ScratchDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "kwbench-XXXXXX").string();
        if (!::mkdtemp(tmpl.data()))
            throw std::runtime_error("mkdtemp failed");
        path_ = tmpl;
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string Folder() const { return path_.string() + "/"; }
    void Empty() const {
        for (const auto& entry : std::filesystem::directory_iterator(path_))
            std::filesystem::remove_all(entry.path());
    }

private:
    std::filesystem::path path_;
};

std::size_t Build(TSiteModel& model, const std::string& folder) {
    kw::ScriptedPrompts prompts;
    prompts.QueueYesNo(true);
    std::size_t changed = 0;
    const auto dir =
        BuildSite(model.Site, folder, prompts,
                  [&](const std::vector<std::string>& files) { changed = files.size(); });
    if (!dir)
        throw std::runtime_error("build refused");
    return changed;
}

void BM_RebuildSite(benchmark::State& state) {
    TSiteModel model = MakeBenchmarkSite(static_cast<int>(state.range(0)));
    ScratchDir dir;
    Build(model, dir.Folder());
    std::size_t changed = 0;
    for (auto _ : state)
        changed = Build(model, dir.Folder());
    state.counters["changed"] = static_cast<double>(changed);
}
BENCHMARK(BM_RebuildSite)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_FreshSite(benchmark::State& state) {
    TSiteModel model = MakeBenchmarkSite(static_cast<int>(state.range(0)));
    ScratchDir dir;
    std::size_t changed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        dir.Empty();
        state.ResumeTiming();
        changed = Build(model, dir.Folder());
    }
    state.counters["changed"] = static_cast<double>(changed);
}
BENCHMARK(BM_FreshSite)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
