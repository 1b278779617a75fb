// A small tmpfs of its own for one test, to run saves, builds and installs
// out of space or out of inodes. Mounting needs root (as in CI); elsewhere
// nothing is mounted and the test skips with `WhyNot()`. Unmounted and removed
// afterwards, also when the test fails.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kwtest {

// What a fault test runs the disk out of; each test goes through all three.
struct Shortage {
    const char* name;
    bool space, inodes;
};
inline constexpr Shortage kShortages[] = {
    {"no space", true, false},
    {"no inode", false, true},
    {"no space and no inode", true, true},
};

class SmallTmpfs {
public:
    // `enter` makes the mount the current directory for its lifetime.
    explicit SmallTmpfs(bool enter = false, std::size_t bytes = 256 * 1024,
                        std::size_t inodes = 64);
    ~SmallTmpfs();
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;

    bool Mounted() const { return mounted_; }
    const std::string& WhyNot() const { return whyNot_; }
    const std::filesystem::path& path() const { return path_; }
    // The native path of a file inside the mount.
    std::string File(std::string_view name) const;

    // Takes every free block, or every free inode, with filler files named
    // "filler*", so that the next write or the next new file fails with
    // ENOSPC. Space first when both are wanted: its filler needs an inode.
    void UseUpSpace() const;
    void UseUpInodes() const;
    void UseUp(const Shortage& shortage) const;
    // Gives back what the fillers took.
    void FreeFillers() const;
    // The names in a folder of the mount in byte order, the fillers left out.
    std::vector<std::string> Names(const std::filesystem::path& folder) const;

private:
    std::filesystem::path path_;
    std::filesystem::path oldCwd_;
    bool mounted_ = false;
    bool entered_ = false;
    std::string whyNot_;
};

} // namespace kwtest
