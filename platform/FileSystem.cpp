// Files and folders through the system calls, with "\" paths made native.
#include "platform/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace kw {

IoError::IoError(std::string fileName, const std::string& reason)
    : std::runtime_error(fileName + ": " + reason), fileName_(std::move(fileName)) {}

std::string NativePath(std::string_view path) {
    std::string native(path);
    // A path that starts at "/" came from this system (a file dialog, the
    // build folder) and may hold a "\" in a name; only the program's own
    // paths use "\" between their parts.
    if (!native.starts_with('/'))
        std::replace(native.begin(), native.end(), '\\', '/');
    return native;
}

namespace {

std::string ErrnoText(int err) {
    return std::strerror(err);
}

// Closes a descriptor on every path out of a function.
struct FdGuard {
    int fd;
    ~FdGuard() {
        if (fd >= 0)
            ::close(fd);
    }
};

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

} // namespace

bool ReadWholeFile(std::string_view path, std::string& out) {
    out.clear();
    const std::string native = NativePath(path);
    // Only plain files hold text: a pipe or a device in a data folder would
    // block or never end, so it counts as a file that cannot be opened.
    int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    FdGuard guard{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    // One read for a file of known size; growing chunks for one that grows
    // while it is read.
    size_t capacity = static_cast<size_t>(st.st_size) + 1;
    size_t used = 0;
    out.resize(capacity);
    for (;;) {
        if (used == out.size())
            out.resize(out.size() * 2);
        ssize_t n = ::read(fd, out.data() + used, out.size() - used);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            out.clear();
            throw IoError(std::string(path), ErrnoText(errno));
        }
        if (n == 0)
            break;
        used += static_cast<size_t>(n);
    }
    out.resize(used);
    return true;
}

namespace {

// The last resort when no new file can be made beside the target: the old
// file is emptied and rewritten, so a failure part-way loses it.
bool WriteInPlace(const std::string& native, std::string_view path, std::string_view data) {
    int fd = ::open(native.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0)
        return false;
    FdGuard guard{fd};
    if (!WriteAll(fd, data) || ::fsync(fd) != 0)
        throw IoError(std::string(path), ErrnoText(errno));
    guard.fd = -1;
    if (::close(fd) != 0)
        throw IoError(std::string(path), ErrnoText(errno));
    return true;
}

} // namespace

bool WriteFileReplacing(std::string_view path, std::string_view data) {
    std::string native = NativePath(path);
    // Saving through a symbolic link updates the file it names instead of
    // replacing the link.
    if (char* real = ::realpath(native.c_str(), nullptr)) {
        native = real;
        std::free(real);
    } else {
        // A link to a file that does not exist yet: the file is made where
        // the link points.
        struct stat link {};
        std::string to(PATH_MAX, '\0');
        ssize_t n = 0;
        if (::lstat(native.c_str(), &link) == 0 && S_ISLNK(link.st_mode) &&
            (n = ::readlink(native.c_str(), to.data(), to.size())) > 0 &&
            static_cast<size_t>(n) < to.size()) {
            to.resize(static_cast<size_t>(n));
            const size_t slash = native.rfind('/');
            native = to.front() == '/' || slash == std::string::npos
                         ? to
                         : native.substr(0, slash + 1) + to;
        }
    }
    struct stat target {};
    const bool exists = ::stat(native.c_str(), &target) == 0;
    if (exists && (S_ISDIR(target.st_mode) || ::access(native.c_str(), W_OK) != 0))
        return false;

    // A short name, so that a target whose name is near the length limit
    // still gets its companion file.
    const size_t slash = native.rfind('/');
    std::string tmp =
        (slash == std::string::npos ? std::string() : native.substr(0, slash + 1)) + ".kw~XXXXXX";
    int fd = ::mkstemp(tmp.data());
    if (fd < 0)
        return exists && WriteInPlace(native, path, data);
    FdGuard guard{fd};
    // Keep the old file's permissions; a new file gets the usual ones.
    mode_t mode = exists ? (target.st_mode & 07777) : 0;
    if (!exists) {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);

    auto fail = [&](int err) {
        ::unlink(tmp.c_str());
        throw IoError(std::string(path), ErrnoText(err));
    };
    if (!WriteAll(fd, data) || ::fsync(fd) != 0)
        fail(errno);
    guard.fd = -1;
    if (::close(fd) != 0)
        fail(errno);
    if (::rename(tmp.c_str(), native.c_str()) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        // The folder took the new file but will not let it replace this one
        // (another user's file in a shared folder, a file mounted in place):
        // the file itself may still be writable.
        if (exists && (err == EPERM || err == EACCES || err == EBUSY))
            return WriteInPlace(native, path, data);
        throw IoError(std::string(path), ErrnoText(err));
    }
    return true;
}

bool FileExists(std::string_view path) {
    struct stat st {};
    return ::stat(NativePath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(std::string_view path) {
    struct stat st {};
    return ::stat(NativePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsOneName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string_view::npos;
}

bool CreateDir(std::string_view path) {
    return ::mkdir(NativePath(path).c_str(), 0777) == 0;
}

std::vector<DirEntry> ListDirectory(std::string_view path) {
    std::vector<DirEntry> entries;
    static_cast<void>(ListDirectory(path, entries));
    return entries;
}

bool ListDirectory(std::string_view path, std::vector<DirEntry>& entries) {
    entries.clear();
    const std::string native = path.empty() ? std::string(".") : NativePath(path);
    // Closed however the listing ends: a folder too large for memory ends it
    // with std::bad_alloc.
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(native.c_str()), &::closedir);
    if (!dir)
        return false;
    while (const dirent* d = ::readdir(dir.get())) {
        std::string name = d->d_name;
        // The program's paths use "\\" between parts, so a name holding one
        // could never be addressed as itself (and would name another path).
        if (name == "." || name == ".." || name.find('\\') != std::string::npos)
            continue;
        DirEntry e;
        e.name = name;
        e.hidden = name[0] == '.';
        struct stat st {};
        const std::string full = native + (native.back() == '/' ? "" : "/") + name;
        e.isDir = ::stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        entries.push_back(std::move(e));
    }
    std::sort(entries.begin(), entries.end(),
              [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return true;
}

CopyResult CopyFileBlocks(std::string_view source, std::string_view target, std::size_t blockSize) {
    const std::string nativeSource = NativePath(source);
    // As in ReadWholeFile: only a plain file is copied, so that a pipe cannot
    // block the copy.
    int in = ::open(nativeSource.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (in < 0)
        return CopyResult::SourceNotOpened;
    FdGuard inGuard{in};
    struct stat st {};
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode))
        return CopyResult::SourceNotOpened;

    const std::string nativeTarget = NativePath(target);
    // A target that is the source itself (a build into the theme's own folder,
    // or through a link to it) would be emptied before it is read; it already
    // holds what the copy would write.
    struct stat existing {};
    if (::stat(nativeTarget.c_str(), &existing) == 0 && existing.st_dev == st.st_dev &&
        existing.st_ino == st.st_ino)
        return CopyResult::Copied;
    int out = ::open(nativeTarget.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (out < 0)
        return CopyResult::TargetNotCreated;
    FdGuard outGuard{out};

    std::vector<char> buffer(std::max<std::size_t>(blockSize, 1));
    for (;;) {
        ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw IoError(std::string(source), ErrnoText(errno));
        }
        if (n == 0)
            break;
        if (!WriteAll(out, std::string_view(buffer.data(), static_cast<size_t>(n))))
            throw IoError(std::string(target), ErrnoText(errno));
    }
    outGuard.fd = -1;
    if (::close(out) != 0)
        throw IoError(std::string(target), ErrnoText(errno));
    return CopyResult::Copied;
}

} // namespace kw
