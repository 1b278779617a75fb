// Opening the package appended to the installer and writing its tree.
#include "installer/Package.h"

#include "platform/FileSystem.h"

#include <algorithm>
#include <bzlib.h>
#include <climits>
#include <fcntl.h>
#include <filesystem>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace carvello {

namespace {

constexpr PayloadOffsetRecord UnpackedRecord() {
    PayloadOffsetRecord record{};
    for (size_t i = 0; i < sizeof record.marker; ++i)
        record.marker[i] = PAYLOAD_OFFSET_MARKER[i];
    return record;
}

} // namespace

// The packing tool finds this record by its marker, which must stand in the
// program exactly once.
const volatile PayloadOffsetRecord payload_offset_record = UnpackedRecord();

uint32_t payload_offset() {
    return payload_offset_record.value;
}

FILE* package_file = nullptr;
void* payload_stream = nullptr;
int bz_error = BZ_OK;
uint32_t total_file_bytes = 1;
std::string package_title;
std::string install_dir;
std::string run_command;
uint32_t progress_done = 0;
std::string installed_path;

namespace {

// Set once the stream has delivered its last byte, or failed; later reads
// deliver nothing.
bool stream_ended = false;
bool stream_broken = false;

// Delivers up to `n` bytes; fewer only at the end of the stream or when it is
// damaged (then `stream_broken` is set).
size_t read_stream(char* buffer, size_t n) {
    size_t got = 0;
    while (got < n && !stream_ended && !stream_broken) {
        int want = static_cast<int>(std::min<size_t>(n - got, INT_MAX));
        int r = BZ2_bzRead(&bz_error, payload_stream, buffer + got, want);
        if (bz_error == BZ_OK || bz_error == BZ_STREAM_END) {
            got += static_cast<size_t>(r);
            if (bz_error == BZ_STREAM_END)
                stream_ended = true;
            else if (r == 0)
                stream_broken = true; // no progress would loop forever
        } else {
            stream_broken = true;
        }
    }
    return got;
}

bool read_exact(char* buffer, size_t n) {
    return read_stream(buffer, n) == n;
}

uint32_t le32(const unsigned char* b) {
    return b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
}

bool read_le32(uint32_t& value) {
    unsigned char b[4];
    if (!read_exact(reinterpret_cast<char*>(b), 4))
        return false;
    value = le32(b);
    return true;
}

// An entry names one thing inside the current folder, never a path.
bool valid_entry_name(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

// A header text is a path or a command line, which cannot hold a NUL.
bool has_nul(const std::string& text) {
    return text.find('\0') != std::string::npos;
}

SetupResult failure(SetupResult::Kind kind, std::string path = {}) {
    return SetupResult{kind, std::move(path)};
}

// The install directory as given, shown with a final separator: the last one
// the text uses, a backslash when it uses none.
std::string with_final_separator(const std::string& dir) {
    if (!dir.empty() && (dir.back() == '\\' || dir.back() == '/'))
        return dir;
    size_t last = dir.find_last_of("\\/");
    return dir + (last != std::string::npos && dir[last] == '/' ? '/' : '\\');
}

// Makes sure `path` is a folder of its own: a symbolic link there is replaced
// by a folder, so nothing below it can land outside the install directory.
bool make_folder(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return true;
        if (!S_ISLNK(st.st_mode) || unlink(path.c_str()) != 0)
            return false;
    }
    return mkdir(path.c_str(), 0777) == 0;
}

// Walks the install directory from the current directory, or from the root
// when it begins with "/"; "\" and "/" both separate, empty components are
// skipped, missing folders are made. Links the chosen directory passes
// through are the user's own and are followed. Returns false, with `path`
// naming the folder, when one cannot be made.
bool walk_install_dir(const std::string& dir, std::string& path) {
    path.clear();
    if (dir.empty() || dir[0] != '/') {
        std::error_code ec;
        const std::filesystem::path cwd = std::filesystem::current_path(ec);
        path = ec ? std::string(1, '.') : cwd.string();
    }
    size_t start = 0;
    while (start <= dir.size()) {
        size_t end = dir.find_first_of("\\/", start);
        if (end == std::string::npos)
            end = dir.size();
        if (end > start) {
            path += '/';
            path.append(dir, start, end - start);
            struct stat st;
            if ((stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) &&
                mkdir(path.c_str(), 0777) != 0)
                return false;
        }
        start = end + 1;
    }
    if (path.empty())
        path.push_back('/');
    return true;
}

} // namespace

std::string SetupResult::text() const {
    switch (kind) {
    case Ok:
        return {};
    case PackageError:
        return "Package error";
    case MissingData:
        return "Missing data";
    case DataError:
        return "Data error";
    case CannotCreate:
        return "Cannot create " + path;
    }
    return {};
}

SetupResult open_package(const std::string& path, uint32_t offset) {
    close_package();
    stream_ended = false;
    stream_broken = false;
    total_file_bytes = 1;
    package_title.clear();
    install_dir.clear();
    run_command.clear();
    installed_path.clear();
    progress_done = 0;
    package_file = std::fopen(path.c_str(), "rb");
    if (!package_file)
        return failure(SetupResult::PackageError);
    SetupResult result;
    if (fseeko(package_file, 0, SEEK_END) != 0 || ftello(package_file) <= off_t(offset) ||
        fseeko(package_file, offset, SEEK_SET) != 0) {
        result = failure(SetupResult::MissingData);
    } else {
        unsigned char b[4];
        if (std::fread(b, 1, 4, package_file) != 4) {
            result = failure(SetupResult::DataError);
        } else {
            total_file_bytes = le32(b);
            payload_stream = BZ2_bzReadOpen(&bz_error, package_file, 0, 1, nullptr, 0);
            if (!payload_stream || !read_package_string(package_title) ||
                !read_package_string(install_dir) || !read_package_string(run_command) ||
                has_nul(package_title) || has_nul(install_dir) || has_nul(run_command))
                result = failure(SetupResult::DataError);
        }
    }
    if (!result.ok())
        close_package();
    return result;
}

SetupResult open_package() {
    // A program that was never packed still holds the offset 0 and has no
    // package after it.
    if (payload_offset() == 0)
        return failure(SetupResult::MissingData);
    return open_package("/proc/self/exe", payload_offset());
}

bool read_package_string(std::string& text) {
    unsigned char count[2];
    if (!read_exact(reinterpret_cast<char*>(count), 2))
        return false;
    text.assign(count[0] | count[1] << 8, '\0');
    return read_exact(text.data(), text.size());
}

namespace {

// The package carries no permissions. A program (a native executable or a
// script) must still be runnable once installed, as it is where the type of
// a file decides that, so those two are recognised by their first bytes.
bool looks_executable(std::string_view head) {
    return head.starts_with("\x7f"
                            "ELF") ||
           head.starts_with("#!");
}

// A plain file with no other name: the only thing at an entry's path whose
// owner and permissions the new file takes over. A second name of a file
// elsewhere, a link or a pipe is simply replaced.
bool own_plain_file(const struct stat& st) {
    return S_ISREG(st.st_mode) && st.st_nlink == 1;
}

} // namespace

SetupResult extract_file_entry(uint32_t size, const std::string& path,
                               const std::function<void()>& draw_progress) {
    std::vector<char> buffer(CHUNK_SIZE);
    struct stat old;
    const bool exists = lstat(path.c_str(), &old) == 0;
    // The rename would refuse a folder too, but only after the whole content.
    if (exists && S_ISDIR(old.st_mode))
        return failure(SetupResult::CannotCreate, path);
    // The content goes to a new file that takes the entry's name only once it
    // is complete, so that a failure at any point leaves what stood there.
    kw::CompanionFile file(path);
    if (file.fd() < 0)
        return failure(SetupResult::CannotCreate, path);

    bool executable = false;
    bool first = true;
    while (size > 0) {
        const uint32_t chunk = std::min(size, CHUNK_SIZE);
        if (!read_exact(buffer.data(), chunk))
            return failure(SetupResult::DataError);
        if (!kw::WriteAll(file.fd(), std::string_view(buffer.data(), chunk)))
            return failure(SetupResult::CannotCreate, path);
        if (first)
            executable = looks_executable(std::string_view(buffer.data(), chunk));
        first = false;
        size -= chunk;
        progress_done += chunk;
        if (draw_progress)
            draw_progress();
    }

    // An upgrade keeps what was set on the file it replaces, but no set-user
    // or set-group bit carries over to new content.
    const bool replaces_own = exists && own_plain_file(old);
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode_t mode = replaces_own ? old.st_mode & 0777 : 0666 & ~mask;
    if (executable)
        mode = 0777 & ~mask;
    if (replaces_own && (old.st_uid != geteuid() || old.st_gid != getegid())) {
        // Refused unless this user may give the file away; it stays theirs then.
        [[maybe_unused]] const int given = fchown(file.fd(), old.st_uid, old.st_gid);
    }
    // The rename replaces a link or pipe there instead of going through it.
    if (fchmod(file.fd(), mode) != 0 || file.Finish(false) != 0 ||
        rename(file.path().c_str(), path.c_str()) != 0)
        return failure(SetupResult::CannotCreate, path);
    file.Kept();
    return {};
}

SetupResult install_package(const std::function<void()>& draw_progress) {
    install_dir = with_final_separator(install_dir);
    std::string top;
    if (!walk_install_dir(install_dir, top))
        return failure(SetupResult::CannotCreate, top);
    installed_path = top;

    // The folder entries have entered, as lengths of `current` to go back to.
    std::string current = installed_path;
    std::vector<size_t> entered;
    for (;;) {
        char type;
        if (read_stream(&type, 1) == 0)
            break;
        switch (static_cast<unsigned char>(type)) {
        case ENTRY_FILE: {
            uint32_t size;
            std::string name;
            if (!read_le32(size) || !read_package_string(name) || !valid_entry_name(name))
                return failure(SetupResult::DataError);
            SetupResult r = extract_file_entry(size, current + '/' + name, draw_progress);
            if (!r.ok())
                return r;
            break;
        }
        case ENTRY_DIR: {
            std::string name;
            if (!read_package_string(name) || !valid_entry_name(name))
                return failure(SetupResult::DataError);
            entered.push_back(current.size());
            current += '/' + name;
            if (!make_folder(current)) // an existing folder is reused
                return failure(SetupResult::CannotCreate, current);
            break;
        }
        case ENTRY_UP:
            if (entered.empty())
                return failure(SetupResult::DataError);
            current.resize(entered.back());
            entered.pop_back();
            break;
        default:
            break;
        }
    }
    return stream_broken ? failure(SetupResult::DataError) : SetupResult{};
}

void close_package() {
    if (payload_stream)
        BZ2_bzReadClose(&bz_error, payload_stream);
    if (package_file)
        std::fclose(package_file);
    package_file = nullptr;
    payload_stream = nullptr;
}

} // namespace carvello
