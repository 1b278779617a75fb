// Files and folders through the system calls, with "\" paths made native.
#include "platform/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace kw {

IoError::IoError(std::string fileName, const std::string& reason)
    : std::runtime_error(fileName + ": " + reason), fileName_(std::move(fileName)) {}

std::string NativePath(std::string_view path) {
    // The system would end the path at the NUL and reach another file.
    if (path.find('\0') != std::string_view::npos)
        return {};
    std::string native(path);
    // A path that starts at "/" came from this system (a file dialog, the
    // build folder) and may hold a "\" in a name; only the program's own
    // paths use "\" between their parts.
    if (!native.starts_with('/'))
        std::replace(native.begin(), native.end(), '\\', '/');
    return native;
}

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) { // never for a file; a loop without progress otherwise
            errno = EIO;
            return false;
        }
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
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

// What a replacing write puts into the file: about `size` bytes, known
// beforehand so that a rewrite in place can claim its room first, written to
// the open file by `write`, which returns how many it wrote and throws IoError
// when it fails. `write` gives the whole content on every call: a companion
// file refused the target's name is followed by a rewrite in place.
struct Content {
    std::uint64_t size;
    std::function<std::uint64_t(int fd)> write;
};

// Failures that say this file cannot be made under this name (a missing
// folder, no right to, a name too long, a read-only file system), as opposed
// to the system failing the save (no space, no inode, too many open files).
bool CannotBeCreated(int err) {
    switch (err) {
    case ENOENT:
    case ENOTDIR:
    case EACCES:
    case EPERM:
    case EISDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EROFS:
        return true;
    default:
        return false;
    }
}

// Ends the writing of a file: flushed to the disk first when it must survive
// a crash of the system, then closed. The one place a save's durability is
// decided. Returns 0 or the error; the descriptor is closed either way.
int FinishFile(int& fd, bool durable) {
    int err = 0;
    if (durable && ::fsync(fd) != 0)
        err = errno;
    if (::close(fd) != 0 && err == 0)
        err = errno;
    fd = -1;
    return err;
}

// The last resort when the folder refuses a new file for want of permission
// but the file itself is writable: the old file is overwritten. Its room is
// claimed first, so that a full disk or a size limit fails before any of the
// old text is lost; a write error part-way still loses it.
bool WriteInPlace(const std::string& native, std::string_view path, const Content& content,
                  bool durable) {
    int fd = ::open(native.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    FdGuard guard{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    auto fail = [&](int err) { throw IoError(std::string(path), ErrnoText(err)); };
    // A file system that cannot claim room ahead is written without that.
    if (content.size > 0 && ::fallocate(fd, 0, 0, static_cast<off_t>(content.size)) != 0 &&
        errno != EOPNOTSUPP && errno != ENOSYS)
        fail(errno);
    const std::uint64_t written = content.write(fd);
    if (::ftruncate(fd, static_cast<off_t>(written)) != 0)
        fail(errno);
    if (const int err = FinishFile(guard.fd, durable))
        fail(err);
    return true;
}

// The file a save goes to, in this system's form: saving through a symbolic
// link updates the file it names instead of replacing the link.
std::string SaveTarget(std::string_view path) {
    std::string native = NativePath(path);
    if (char* real = ::realpath(native.c_str(), nullptr)) {
        native = real;
        std::free(real);
        return native;
    }
    // A link to a file that does not exist yet: the file is made where the
    // link points.
    struct stat link {};
    std::string to(PATH_MAX, '\0');
    ssize_t n = 0;
    if (::lstat(native.c_str(), &link) == 0 && S_ISLNK(link.st_mode) &&
        (n = ::readlink(native.c_str(), to.data(), to.size())) > 0 &&
        static_cast<size_t>(n) < to.size()) {
        to.resize(static_cast<size_t>(n));
        const size_t slash = native.rfind('/');
        native =
            to.front() == '/' || slash == std::string::npos ? to : native.substr(0, slash + 1) + to;
    }
    return native;
}

// Replaces the file at `path` with `content` through a companion file that
// takes its name once complete; see WriteFileReplacing.
bool ReplaceFile(std::string_view path, const Content& content, bool durable) {
    const std::string native = SaveTarget(path);
    // The empty path names no file; without this the companion file would be
    // made in the current folder.
    if (native.empty())
        return false;
    struct stat target {};
    const bool exists = ::stat(native.c_str(), &target) == 0;
    if (exists && (S_ISDIR(target.st_mode) || ::access(native.c_str(), W_OK) != 0))
        return false;

    CompanionFile tmp(native);
    if (tmp.fd() < 0) {
        const int err = tmp.error();
        // The folder takes no new file (not ours, or not writable), but the
        // file itself may be.
        if (exists && (err == EACCES || err == EPERM))
            return WriteInPlace(native, path, content, durable);
        if (CannotBeCreated(err))
            return false;
        throw IoError(std::string(path), ErrnoText(err));
    }
    // Keep the old file's permissions; a new file gets the usual ones.
    mode_t mode = exists ? (target.st_mode & 07777) : 0;
    if (!exists) {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(tmp.fd(), mode);

    content.write(tmp.fd());
    if (const int err = tmp.Finish(durable))
        throw IoError(std::string(path), ErrnoText(err));
    // Without the flush, swapping the names and removing the old file keeps
    // the file system from starting to write the new one out at once, as
    // some do when a rename replaces a file.
    if (!durable && exists &&
        ::renameat2(AT_FDCWD, tmp.path().c_str(), AT_FDCWD, native.c_str(), RENAME_EXCHANGE) == 0) {
        tmp.Remove(); // the old file, under the companion's name now
        return true;
    }
    if (::rename(tmp.path().c_str(), native.c_str()) != 0) {
        const int err = errno;
        tmp.Remove();
        // The folder took the new file but will not let it replace this one
        // (another user's file in a shared folder, a file mounted in place):
        // the file itself may still be writable.
        if (exists && (err == EPERM || err == EACCES || err == EBUSY))
            return WriteInPlace(native, path, content, durable);
        throw IoError(std::string(path), ErrnoText(err));
    }
    tmp.Kept();
    return true;
}

} // namespace

CompanionFile::CompanionFile(const std::string& target) {
    // A short name, so that a target whose name is near the length limit
    // still gets its companion file.
    const size_t slash = target.rfind('/');
    path_ =
        (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + ".kw~XXXXXX";
    fd_ = ::mkostemp(path_.data(), O_CLOEXEC);
    if (fd_ < 0) {
        error_ = errno;
        path_.clear();
    }
}

CompanionFile::~CompanionFile() {
    if (fd_ >= 0)
        ::close(fd_);
    Remove();
}

int CompanionFile::Finish(bool durable) {
    return FinishFile(fd_, durable);
}

void CompanionFile::Remove() {
    if (!path_.empty())
        ::unlink(path_.c_str());
    path_.clear();
}

bool WriteFileReplacing(std::string_view path, std::string_view data, FlushToDisk flush) {
    const Content content{data.size(), [&](int fd) {
                              if (!WriteAll(fd, data))
                                  throw IoError(std::string(path), ErrnoText(errno));
                              return std::uint64_t{data.size()};
                          }};
    return ReplaceFile(path, content, flush == FlushToDisk::Yes);
}

void IgnoreFileSizeLimitSignal() {
    std::signal(SIGXFSZ, SIG_IGN);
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
           name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::string CleanPath(std::string_view path) {
    const bool absolute = !path.empty() && path.front() == '/';
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos)
            end = path.size();
        const std::string_view part = path.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".")
            continue;
        if (part != "..")
            parts.push_back(part);
        else if (!parts.empty() && parts.back() != "..")
            parts.pop_back();
        else if (!absolute)
            parts.push_back(part);
    }
    std::string clean = absolute ? "/" : "";
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            clean += '/';
        clean += parts[i];
    }
    if (clean.empty() && !path.empty())
        clean = ".";
    return clean;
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

    // A target that is the source itself (a build into the theme's own folder,
    // or through a link to it) already holds what the copy would write.
    struct stat existing {};
    if (::stat(NativePath(target).c_str(), &existing) == 0 && existing.st_dev == st.st_dev &&
        existing.st_ino == st.st_ino)
        return CopyResult::Copied;

    std::vector<char> buffer(std::max<std::size_t>(blockSize, 1));
    const Content content{
        static_cast<std::uint64_t>(st.st_size), [&](int out) {
            std::uint64_t copied = 0;
            for (;;) {
                ssize_t n = ::pread(in, buffer.data(), buffer.size(), static_cast<off_t>(copied));
                if (n < 0) {
                    if (errno == EINTR)
                        continue;
                    throw IoError(std::string(source), ErrnoText(errno));
                }
                if (n == 0)
                    return copied;
                const std::string_view block(buffer.data(), static_cast<size_t>(n));
                if (!WriteAll(out, block))
                    throw IoError(std::string(target), ErrnoText(errno));
                copied += block.size();
            }
        }};
    // A copied file is made again by the next build, so it does not wait for
    // the disk.
    return ReplaceFile(target, content, false) ? CopyResult::Copied : CopyResult::TargetNotCreated;
}

} // namespace kw
