// The program's window on the file system. Paths inside the program are
// relative to the current directory and separate their parts with "\" as the
// stored data does ("extras\x\info.txt"); NativePath turns them into this
// system's form, and every function here calls it, so no other code needs to.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kw {

// An I/O failure after a file was opened: a read or write error, or a failure
// to complete a save. Carries the file name and the system's reason.
class IoError : public std::runtime_error {
public:
    IoError(std::string fileName, const std::string& reason);
    const std::string& fileName() const { return fileName_; }

private:
    std::string fileName_;
};

// In the program's paths "\" becomes "/"; a path that already starts at "/"
// is this system's own and stays as it is. A path holding a NUL gives the
// empty path, which names no file, so every function here refuses it as a
// file that cannot be opened or created.
std::string NativePath(std::string_view path);

// Reads the whole file into `out`. Returns false, leaving `out` empty, when the
// file cannot be opened (missing, unreadable, a folder, a pipe or device). Throws IoError on a
// read error after opening.
[[nodiscard]] bool ReadWholeFile(std::string_view path, std::string& out);

// Replaces the file with `data` without ever leaving a half-written file in
// its place: the text goes to a new file beside it, is flushed to disk, and
// only then takes the old file's name (a symbolic link's target is updated,
// the link kept). Returns false, writing nothing, when the file cannot be
// created here (missing folder, no permission, a read-only file or file
// system, a folder). Throws IoError when the system fails the save (no space,
// no inode, the file size limit, too many open files, a write error); the old
// file is then untouched and no new file is left beside it.
// Only when the folder refuses a new file for want of permission but the file
// itself is writable is it rewritten in place: its room is claimed first, so
// a full disk still leaves it whole, but a write error part-way does not.
//
// FlushToDisk::No leaves out the flush, for derived files that a rerun makes
// again: the file is still replaced whole, but after a crash of the system it
// may hold its old content or none.
enum class FlushToDisk : bool { No, Yes };
[[nodiscard]] bool WriteFileReplacing(std::string_view path, std::string_view data,
                                      FlushToDisk flush = FlushToDisk::Yes);

// A new file beside `target` (a path of this system) while it is written,
// under a short name of its own made with O_EXCL, so that nothing standing
// anywhere is followed or overwritten. Removed again on every way out unless
// Kept() once it has taken the target's name. fd() < 0, with error() giving
// the reason, when the folder takes no new file.
class CompanionFile {
public:
    explicit CompanionFile(const std::string& target);
    ~CompanionFile();
    CompanionFile(const CompanionFile&) = delete;
    CompanionFile& operator=(const CompanionFile&) = delete;

    int fd() const { return fd_; }
    int error() const { return error_; }
    const std::string& path() const { return path_; }
    // Flushed to the disk first when `durable`, then closed: 0 or the error.
    int Finish(bool durable);
    void Remove();
    void Kept() { path_.clear(); }

private:
    std::string path_;
    int fd_ = -1;
    int error_ = 0;
};

// Writes all of `data` to the open file `fd`, going on after an interrupted
// or partial write. False, with errno set, when the system refuses a write.
[[nodiscard]] bool WriteAll(int fd, std::string_view data);

// Makes a write past the process's file size limit (ulimit -f) fail as an
// ordinary write error instead of ending the program by a signal, which would
// leave a save's new file behind half written. Called once at start-up.
void IgnoreFileSizeLimitSignal();

bool FileExists(std::string_view path);      // a plain file (or link to one)
bool DirectoryExists(std::string_view path); // a folder (or link to one)

// True for a name of one entry inside a folder, whichever way a path joins
// it: not empty, not "." or "..", and without "/", "\" or a NUL.
bool IsOneName(std::string_view name);
// A path of this system ("/" between its parts) cleaned as a path is: no
// "." parts, no repeated or trailing "/", and each ".." taken back over the
// name before it. A ".." at the start of a relative path stays; at the root
// it is the root itself. An empty path stays empty, and a relative one that
// comes to nothing is ".". Bytes are kept as they are.
std::string CleanPath(std::string_view path);

// The longest name of one entry, in bytes, that this system's file systems
// take; a longer one fails as "File name too long".
inline constexpr std::size_t kMaxNameBytes = 255;

// Creates one folder; false when it could not be created (exists already,
// parent missing, no permission).
[[nodiscard]] bool CreateDir(std::string_view path);

struct DirEntry {
    std::string name;
    bool isDir = false;
    bool hidden = false; // on this system: the name begins with "."
};

// The entries of a folder, "." and ".." and names holding "\" left out, in byte order of their
// names so that every machine lists themes and extras alike. An unreadable or
// missing folder gives no entries.
std::vector<DirEntry> ListDirectory(std::string_view path);
// The same listing, telling whether the folder could be read at all: false,
// with no entries, when it is missing, not a folder or not readable.
[[nodiscard]] bool ListDirectory(std::string_view path, std::vector<DirEntry>& entries);

enum class CopyResult {
    Copied,
    SourceNotOpened,  // missing, unreadable, or not a plain file (a folder, a pipe)
    TargetNotCreated, // the copy could not be created; nothing was written
};

// Copies the plain file `source` to `target` block by block, through one
// buffer of `blockSize` bytes, replacing any file of that name the way
// WriteFileReplacing does, without waiting for the disk. TargetNotCreated
// when WriteFileReplacing would return false. Throws IoError on a read or
// write error or when the system fails the copy; the old target is then
// untouched.
[[nodiscard]] CopyResult CopyFileBlocks(std::string_view source, std::string_view target,
                                        std::size_t blockSize);

} // namespace kw
