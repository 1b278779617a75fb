/*
 * Creates a uniquely named folder under the system temp directory with mkdtemp, can switch into
 * it, and in the destructor restores the old directory and removes the folder whole. File, Write
 * and Read resolve names against that folder. TreeOf and LineWrittenTo read results back for
 * comparison.
 */
#include "tests/support/TempDir.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace kwtest {

// If mkdtemp throws, the object is never built, so the destructor does not run and nothing is
// restored or removed.
TempDir::TempDir(bool enter) : entered_(enter) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "kwtest-XXXXXX").string();
    if (!::mkdtemp(tmpl.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
    if (enter) {
        oldCwd_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
    }
}

TempDir::~TempDir() {
    std::error_code ec;
    if (entered_)
        std::filesystem::current_path(oldCwd_, ec);
    // Gives the owner back full rights on the top folder before removal; every error here is
    // ignored through ec.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

std::string TempDir::File(std::string_view name) const {
    return (path_ / name).string();
}

void TempDir::Write(std::string_view name, std::string_view bytes) const {
    std::filesystem::path p = path_ / name;
    std::filesystem::create_directories(p.parent_path());
    // Opening truncates any earlier file. Both an open and a write failure show up in the stream
    // state checked below.
    std::ofstream f(p, std::ios::binary);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!f)
        throw std::runtime_error("cannot write " + p.string());
}

std::string TempDir::Read(std::string_view name) const {
    // A missing file reads as an empty string, not an error.
    std::ifstream f(path_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

std::map<std::string, std::string> TreeOf(const std::filesystem::path& root) {
    std::map<std::string, std::string> tree;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
        // A file at root/a/b.txt gets the key "a/b.txt".
        std::string rel = std::filesystem::relative(e.path(), root).string();
        if (e.is_directory()) {
            tree[rel] = "<dir>";
        } else {
            std::ifstream in(e.path(), std::ios::binary);
            tree[rel] = std::string(std::istreambuf_iterator<char>(in), {});
        }
    }
    return tree;
}

std::string LineWrittenTo(const std::filesystem::path& path) {
    // 100 tries at 50 ms apart gives about five seconds. The whole file is returned, not only its
    // last line.
    for (int i = 0; i < 100; ++i) {
        std::ifstream in(path, std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        if (!text.empty() && text.back() == '\n')
            return text;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return {};
}

} // namespace kwtest
