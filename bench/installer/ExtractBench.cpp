// carvello's extraction throughput: a 20 MB package of text-like files is
// installed into a temporary folder, and `bzip2 -ds` decompresses the same
// bzip2 stream into one file in that folder. Both are small-memory
// decompression plus writing 20 MB, so their times should be close.
#include "installer/Package.h"
#include "tools/Packer.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr size_t kTotal = 20 * 1024 * 1024;

// A folder holding the package, its raw stream and the extraction target,
// made once for the whole run.
struct Fixture {
    fs::path dir;
    std::string package, stream;

    Fixture() {
        std::string tmpl = (fs::temp_directory_path() / "carvello-bench-XXXXXX").string();
        if (!mkdtemp(tmpl.data()))
            throw std::runtime_error("mkdtemp failed");
        dir = tmpl;
        // Words from a small vocabulary: compresses about like HTML and help pages.
        const char* words[] = {"<p>",  "site ",    "page ",    "theme ", "extra ", "the ",
                               "and ", "</p>\r\n", "Weftora ", "build ", "menu ",  "option "};
        std::mt19937 gen(42);
        size_t written = 0;
        for (int folder = 0; written < kTotal; ++folder) {
            fs::create_directories(dir / "src" / ("folder" + std::to_string(folder)));
            for (int file = 0; file < 10 && written < kTotal; ++file) {
                std::string content;
                const size_t size = std::min<size_t>(kTotal - written, 200000 + gen() % 400000);
                while (content.size() < size)
                    content += words[gen() % 12];
                content.resize(size);
                std::ofstream(dir / "src" / ("folder" + std::to_string(folder)) /
                                  ("file" + std::to_string(file) + ".html"),
                              std::ios::binary)
                    << content;
                written += size;
            }
        }
        package = (dir / "package.bin").string();
        std::FILE* f = std::fopen(package.c_str(), "wb");
        carvello_pack::WritePackage(f, {"Bench", (dir / "inst").string(), ""}, dir / "src");
        std::fclose(f);
        std::ifstream in(package, std::ios::binary);
        in.seekg(4);
        stream = (dir / "stream.bz2").string();
        std::ofstream(stream, std::ios::binary) << in.rdbuf();
    }
    ~Fixture() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

void BM_CarvelloExtract(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) {
        if (!carvello::open_package(f.package, 0).ok())
            state.SkipWithError("cannot open the package");
        carvello::SetupResult r = carvello::install_package([] {});
        carvello::close_package();
        if (!r.ok() || carvello::progress_done != kTotal)
            state.SkipWithError("extraction failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kTotal));
}
BENCHMARK(BM_CarvelloExtract)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Bzip2Ds(benchmark::State& state) {
    Fixture& f = Shared();
    const std::string command =
        "bzip2 -ds < '" + f.stream + "' > '" + (f.dir / "stream.out").string() + "'";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("bzip2 -ds failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kTotal));
}
BENCHMARK(BM_Bzip2Ds)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
