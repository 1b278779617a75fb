// Mounting, filling and unmounting the small tmpfs of a fault test.
#include "tests/support/SmallTmpfs.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/mount.h>
#include <unistd.h>
#include <vector>

namespace kwtest {

// The folder is made before anything can fail, so path_ is always set and the destructor removes
// it. When not root, or when the mount fails, whyNot_ says why and mounted_ stays false.
SmallTmpfs::SmallTmpfs(bool enter, std::size_t bytes, std::size_t inodes) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "kwtmpfs-XXXXXX").string();
    if (!::mkdtemp(tmpl.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
    if (::geteuid() != 0) {
        whyNot_ = "mounting a small tmpfs needs root";
        return;
    }
    const std::string options =
        "size=" + std::to_string(bytes) + ",nr_inodes=" + std::to_string(inodes) + ",mode=0755";
    if (::mount("tmpfs", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
        whyNot_ = "cannot mount a tmpfs here: " + std::string(std::strerror(errno));
        return;
    }
    mounted_ = true;
    // The mount becomes the current directory only after it succeeded, so entered_ implies
    // mounted_.
    if (enter) {
        oldCwd_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
        entered_ = true;
    }
}

// The old directory is restored first, so the process no longer sits inside the mount. Removing
// the emptied mount point ignores errors through ec.
SmallTmpfs::~SmallTmpfs() {
    std::error_code ec;
    if (entered_)
        std::filesystem::current_path(oldCwd_, ec);
    // Detached, so that a file a failed test still holds open cannot keep it.
    if (mounted_)
        ::umount2(path_.c_str(), MNT_DETACH);
    std::filesystem::remove(path_, ec);
}

std::string SmallTmpfs::File(std::string_view name) const {
    return (path_ / name).string();
}

void SmallTmpfs::UseUpSpace() const {
    const std::string filler = File("filler-space");
    int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        throw std::runtime_error("no inode left for the space filler");
    // Down to single bytes, so that not even the tail of a block is left.
    const std::vector<char> block(4096);
    // Each size is written until a write comes up short, then halved: 4096, 2048, … 1. The
    // single-byte pass fills what a 4096-byte write could not.
    for (std::size_t size = block.size(); size > 0; size /= 2)
        while (::write(fd, block.data(), size) == static_cast<ssize_t>(size)) {
        }
    ::close(fd);
}

// EEXIST skips names left by an earlier call, so a second call keeps going. The first other
// failure, normally ENOSPC, ends the loop.
void SmallTmpfs::UseUpInodes() const {
    for (int i = 0;; ++i) {
        const std::string filler = File("filler-" + std::to_string(i));
        int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return;
        ::close(fd);
    }
}

// Space goes first because its filler needs a free inode.
void SmallTmpfs::UseUp(const Shortage& shortage) const {
    if (shortage.space)
        UseUpSpace();
    if (shortage.inodes)
        UseUpInodes();
}

// Removes both kinds of filler, top level only; std::filesystem::remove throws when removal fails.
void SmallTmpfs::FreeFillers() const {
    for (const auto& entry : std::filesystem::directory_iterator(path_))
        if (entry.path().filename().string().starts_with("filler"))
            std::filesystem::remove(entry.path());
}

// Lists only the top level of folder. std::sort on std::string compares chars, which gives byte
// order.
std::vector<std::string> SmallTmpfs::Names(const std::filesystem::path& folder) const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (!entry.path().filename().string().starts_with("filler"))
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace kwtest
