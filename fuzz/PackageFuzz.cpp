// The installer's package reader and extraction. The input is the package
// body as the packing tool compresses it (three str16 header texts, then the
// entries); the target compresses it, installs it inside a scratch folder and
// then checks that nothing appeared, changed or vanished outside the install
// folder. The install directory the header names is the package maker's own
// choice, so one that leaves the working folder is replaced before installing.
#include "fuzz/FuzzSupport.h"
#include "installer/Package.h"

#include <bzlib.h>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

namespace fs = std::filesystem;

fs::path root;    // the scratch folder
fs::path work;    // the current directory, where installing happens
fs::path canary;  // a folder beside it that must stay as it is
fs::path package; // the package file, beside it too

constexpr std::string_view kCanaryText = "must stay";

bool LeavesWorkFolder(const std::string& dir) {
    if (dir.starts_with('/'))
        return true;
    size_t start = 0;
    while (start <= dir.size()) {
        size_t end = dir.find_first_of("\\/", start);
        if (end == std::string::npos)
            end = dir.size();
        if (std::string_view(dir).substr(start, end - start) == "..")
            return true;
        start = end + 1;
    }
    return false;
}

std::string Compress(std::string_view body) {
    std::vector<char> out(body.size() + body.size() / 100 + 700);
    auto length = static_cast<unsigned>(out.size());
    if (BZ2_bzBuffToBuffCompress(out.data(), &length, const_cast<char*>(body.data()),
                                 static_cast<unsigned>(body.size()), 1, 0, 30) != BZ_OK)
        kwfuzz::Fail("cannot compress the package body");
    return std::string(out.data(), length);
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Everything in the scratch folder outside the work folder must be exactly
// the canary folder with its file, and the package.
void CheckOutside() {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::end(it); ++it) {
        const fs::path& p = it->path();
        if (p == work) {
            it.disable_recursion_pending();
            continue;
        }
        kwfuzz::Check(p == canary || p == canary / "keep" || p == package,
                      "extraction wrote outside the install folder: " + p.string());
    }
    kwfuzz::Check(ReadAll(canary / "keep") == kCanaryText && fs::is_directory(canary) &&
                      !fs::is_symlink(canary) && fs::exists(package),
                  "extraction changed what lies beside the install folder");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    root = kwfuzz::MakeScratchFolder("package");
    work = root / "work";
    canary = root / "canary";
    package = root / "package";
    fs::create_directory(work);
    kwfuzz::WriteFile(canary / "keep", kCanaryText);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const kwfuzz::InFolder here(work);
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    // The total the progress bar counts towards, then the stream.
    std::string bytes("\x10\0\0\0", 4);
    bytes += Compress(body);
    kwfuzz::WriteFile(package, bytes);

    carvello::SetupResult result = carvello::open_package(package.string(), 0);
    if (result.ok()) {
        if (LeavesWorkFolder(carvello::install_dir))
            carvello::install_dir = "inst";
        result = carvello::install_package(nullptr);
        if (result.ok())
            kwfuzz::Check(carvello::installed_path.starts_with(work.string()),
                          "installed outside the work folder: " + carvello::installed_path);
    }
    carvello::close_package();
    CheckOutside();
    kwfuzz::EmptyFolder(work);
    return 0;
}
