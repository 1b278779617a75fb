// The package carried by carvello and its extraction, without any window.
//
// A finished installer is the installer program itself, followed directly by
// the package: `total_file_bytes` (4 bytes, little-endian) and one bzip2
// stream. The stream holds three str16 texts (title, install directory, run
// command; a str16 is a 2-byte little-endian count and that many bytes) and
// then the entries, each a type byte and its fields:
//   ENTRY_FILE: size (4 bytes), name (str16), size bytes of content
//   ENTRY_DIR:  name (str16); the folder is made if needed and entered
//   ENTRY_UP:   no fields; the parent folder is entered again
// Other type bytes carry no fields and are skipped.
//
// Like the program it serves, this is procedural code over one set of globals
// for the whole run: the package is opened once at start-up, extracted at most
// once, and closed when the window has gone.
//
// Extraction never leaves the install directory: every entry name must be one
// path component and ENTRY_UP stops at the install directory; a package that
// breaks either rule, or a stream that is damaged or ends inside anything it
// must hold, stops the installation with a failure.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace carvello {

inline constexpr unsigned char ENTRY_FILE = 0;
inline constexpr unsigned char ENTRY_DIR = 1;
inline constexpr unsigned char ENTRY_UP = 2;

// File content passes through one buffer of this size; progress is reported
// after every chunk.
inline constexpr uint32_t CHUNK_SIZE = 32768;

// Where the package starts: the size of the installer before the package was
// appended. The build leaves 0 here; the packing tool finds this record by its
// marker in the installer copy it writes and stores the copy's size in
// `value` (native byte order). Volatile, so the compiler reads it from the
// image instead of folding the 0 in.
struct PayloadOffsetRecord {
    char marker[24];
    uint32_t value;
};
inline constexpr char PAYLOAD_OFFSET_MARKER[24] = "carvello payload offset";
extern const volatile PayloadOffsetRecord payload_offset_record;
uint32_t payload_offset();

// The outcome of opening or extracting. Every failure ends the installer with
// a "Setup" box showing `text()` and exit code 1.
struct SetupResult {
    enum Kind { Ok, PackageError, MissingData, DataError, CannotCreate };
    Kind kind = Ok;
    std::string path; // the file that could not be created

    bool ok() const { return kind == Ok; }
    // "Package error", "Missing data", "Data error" or "Cannot create " + path.
    std::string text() const;
};

// The installer's state. Owned here; valid between open_package and
// close_package.
extern FILE* package_file;
extern void* payload_stream; // the BZFILE handle
extern int bz_error;         // status of the last bzip2 call
extern uint32_t total_file_bytes;
extern std::string package_title;
extern std::string install_dir; // ends with a separator once install_package ran
extern std::string run_command;
extern uint32_t progress_done; // bytes of file content written so far

// Opens the package that starts `offset` bytes into the file at `path` and
// reads its header, starting the state afresh. On failure the file is closed
// again.
SetupResult open_package(const std::string& path, uint32_t offset);
// The installer's own package: its executable (reached through
// /proc/self/exe, so no path is needed) at payload_offset().
SetupResult open_package();

// Reads one str16 from the stream into `text`; false when the stream is
// damaged or ends before the whole text.
[[nodiscard]] bool read_package_string(std::string& text);

// Creates and enters the install directory, then writes the whole tree of
// entries below it. `draw_progress` runs after every chunk of content written.
// Existing files are replaced as extract_file_entry says and existing folders
// reused. The first failure stops the installation: entries before it are
// installed, the failing one changed nothing. Sets `installed_path`. The
// process's current directory is not changed.
SetupResult install_package(const std::function<void()>& draw_progress);

// Writes one file entry's content from the stream to `path`. The content goes
// to a new file of a temporary name in the same folder, which is renamed over
// `path` only once complete. Whatever stood at `path` (a file, a symbolic
// link, a second name of a file elsewhere, a named pipe) is thus replaced,
// never written through or waited on, and stays as it was until then; a
// folder there gives CannotCreate. On any failure (no space, no inode, the
// file size limit, a damaged stream, an exception from `draw_progress`) the
// temporary is removed and nothing at `path` has changed.
// The file's permissions: those of the plain file with no other name it
// replaces, and its owner as far as this user may give it, without set-user
// or set-group bits; else a new file's 0666 & ~umask. A program or script
// (by its first bytes) gets 0777 & ~umask either way.
SetupResult extract_file_entry(uint32_t size, const std::string& path,
                               const std::function<void()>& draw_progress);

// The install directory as a path of this system, absolute; empty until
// install_package has walked it. The run command starts there.
extern std::string installed_path;

// Closes the stream and the file; the header texts and the progress stay for
// the final notice. Safe to call twice.
void close_package();

} // namespace carvello
