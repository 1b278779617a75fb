// Whole site builds on disk. The built-in-theme site: 1,000 pages built into
// an empty folder ("Fresh") and into the folder the previous build filled
// ("Rebuild", every comparison finds equal content). The large sites: 1,000
// and 3,000 pages whose menu lists every page, each build measured in the
// same iteration as the I/O floor for the same file names and sizes (read the
// old file if any, remove it, write the new one, read it back); the counter
// "vs_floor" is build time over floor time.
#include "bench/support/SampleSite.h"
#include "editor/SiteBuild.h"
#include "editor/SiteModel.h"
#include "platform/Prompts.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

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
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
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

// The page files of one build: names and contents.
using Files = std::vector<std::pair<std::string, std::string>>;

Files ReadFolder(const std::string& folder) {
    Files files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (!entry.is_regular_file())
            continue;
        std::string data(entry.file_size(), '\0');
        const int fd = ::open(entry.path().c_str(), O_RDONLY);
        if (fd < 0 || ::read(fd, data.data(), data.size()) != static_cast<ssize_t>(data.size()))
            throw std::runtime_error("cannot read " + entry.path().string());
        ::close(fd);
        files.emplace_back(entry.path().filename().string(), std::move(data));
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Reads a whole file the plain way; nothing when it cannot be opened.
void ReadIfThere(const std::string& path, std::string& buffer) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return;
    std::size_t used = 0;
    for (;;) {
        if (buffer.size() < used + 65536)
            buffer.resize(used + 65536);
        const ssize_t n = ::read(fd, buffer.data() + used, buffer.size() - used);
        if (n <= 0)
            break;
        used += static_cast<std::size_t>(n);
    }
    ::close(fd);
    benchmark::DoNotOptimize(buffer.data());
}

// What the disk needs for these files at the least.
void FloorLoop(const std::string& folder, const Files& files) {
    std::string buffer;
    for (const auto& [name, data] : files) {
        const std::string path = folder + name;
        ReadIfThere(path, buffer);
        ::unlink(path.c_str());
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (fd < 0 || ::write(fd, data.data(), data.size()) != static_cast<ssize_t>(data.size()))
            throw std::runtime_error("cannot write " + path);
        ::close(fd);
        ReadIfThere(path, buffer);
    }
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// range(0): pages; range(1): 1 builds into an empty folder, 0 over the files
// of the previous build.
void BM_BuildAgainstFloor(benchmark::State& state) {
    TSiteModel model = MakeMenuSite(static_cast<int>(state.range(0)));
    const bool fresh = state.range(1) != 0;
    ScratchDir buildDir;
    ScratchDir floorDir;
    Build(model, buildDir.Folder());
    const Files files = ReadFolder(buildDir.Folder());
    FloorLoop(floorDir.Folder(), files);
    std::size_t bytes = 0;
    for (const auto& file : files)
        bytes += file.second.size();

    double buildTime = 0;
    double floorTime = 0;
    std::size_t changed = 0;
    for (auto _ : state) {
        if (fresh) {
            buildDir.Empty();
            floorDir.Empty();
        }
        auto start = std::chrono::steady_clock::now();
        FloorLoop(floorDir.Folder(), files);
        floorTime += Seconds(start);
        start = std::chrono::steady_clock::now();
        changed = Build(model, buildDir.Folder());
        const double build = Seconds(start);
        buildTime += build;
        state.SetIterationTime(build);
    }
    state.counters["vs_floor"] = buildTime / floorTime;
    state.counters["floor_ms"] = 1000 * floorTime / static_cast<double>(state.iterations());
    state.counters["changed"] = static_cast<double>(changed);
    state.counters["site_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_BuildAgainstFloor)
    ->ArgNames({"pages", "fresh"})
    ->Args({1000, 1})
    ->Args({1000, 0})
    ->Args({3000, 1})
    ->Args({3000, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
