// The packing step behind carvello_pack.
#include "tools/Packer.h"

#include "installer/Package.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <bzlib.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

namespace fs = std::filesystem;

namespace carvello_pack {

namespace {

// Covers every byte of the marker array that sizeof counts, instead of stopping at a zero byte as
// a C-string view would.
constexpr std::string_view kMarker{carvello::PAYLOAD_OFFSET_MARKER,
                                   sizeof carvello::PAYLOAD_OFFSET_MARKER};

// One item of the package listing. The type is ENTRY_FILE, ENTRY_DIR or ENTRY_UP. An UP entry has
// an empty name, and only files carry a source path and a size.
struct Entry {
    unsigned char type;
    std::string name;
    fs::path path; // files: where the content comes from
    uint32_t size = 0;
};

std::string FileName(const fs::path& p) {
    return p.filename().string();
}

// A backslash in a name is refused, and a name must fit the two-byte count of a str16.
void CheckName(const std::string& name, const fs::path& where) {
    if (name.find('\\') != std::string::npos)
        throw PackError("name with a backslash cannot be packed: " + where.string());
    if (name.size() > 0xFFFF)
        throw PackError("name too long: " + where.string());
}

// Lists `dir` depth first in package order, adding up the file sizes.
void CollectTree(const fs::path& dir, std::vector<Entry>& entries, uint64_t& total) {
    // Files and folders are gathered separately so that all of a folder's files can be emitted
    // before any of its sub-folders.
    std::vector<fs::path> files, dirs;
    std::error_code ec;
    // The error_code form stops the loop on the first failure and leaves the error for the check
    // after the loop; a missing or unreadable folder ends up there.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        // status follows links and symlink_status does not. A link to a file therefore packs as
        // that file's content, while a link to a folder, a broken link, or any special file
        // throws.
        fs::file_status link = it->symlink_status();
        fs::file_status target = it->status();
        if (fs::is_regular_file(target))
            files.push_back(it->path());
        else if (fs::is_directory(target) && !fs::is_symlink(link))
            dirs.push_back(it->path());
        else
            throw PackError("neither a file nor a folder: " + it->path().string());
    }
    if (ec)
        throw PackError("cannot list " + dir.string() + ": " + ec.message());
    // Compares the names as std::string, so the order is by byte value: "Z" (0x5A) sorts before
    // "empty" and "m".
    auto byName = [](const fs::path& a, const fs::path& b) { return FileName(a) < FileName(b); };
    std::sort(files.begin(), files.end(), byName);
    std::sort(dirs.begin(), dirs.end(), byName);
    for (const fs::path& f : files) {
        uint64_t size = fs::file_size(f);
        if (size > UINT32_MAX)
            throw PackError("file too large: " + f.string());
        // The total is kept in 64 bits across the whole recursion, so WritePackage can refuse a
        // sum over 4 GiB even when every single file fits.
        total += size;
        CheckName(FileName(f), f);
        entries.push_back({carvello::ENTRY_FILE, FileName(f), f, static_cast<uint32_t>(size)});
    }
    for (const fs::path& d : dirs) {
        CheckName(FileName(d), d);
        // A folder is its Dir entry, its whole subtree, then an Up entry, so the reader's depth
        // returns to the level it had before the folder.
        entries.push_back({carvello::ENTRY_DIR, FileName(d), {}, 0});
        CollectTree(d, entries, total);
        entries.push_back({carvello::ENTRY_UP, {}, {}, 0});
    }
}

// A bzip2 write stream on a file that is always closed again.
class Bzip2Writer {
public:
    // Opens the stream with block size 9 (900 k), no logging and the library's default work
    // factor.
    explicit Bzip2Writer(std::FILE* out) {
        int error;
        bz_ = BZ2_bzWriteOpen(&error, out, 9, 0, 0);
        if (error != BZ_OK)
            throw PackError("cannot start the compressed stream");
    }
    // Runs only when Close was not reached, for example after a throw. Abandoning with 1 releases
    // the stream without finishing it.
    ~Bzip2Writer() {
        if (bz_) {
            int error;
            BZ2_bzWriteClose(&error, bz_, 1, nullptr, nullptr);
        }
    }
    void Write(const char* data, size_t n) {
        while (n > 0) {
            // BZ2_bzWrite takes an int length, so large buffers go in 1 MiB pieces.
            int part = static_cast<int>(std::min<size_t>(n, 1 << 20));
            int error;
            BZ2_bzWrite(&error, bz_, const_cast<char*>(data), part);
            if (error != BZ_OK)
                throw PackError("cannot write the compressed stream");
            data += part;
            n -= static_cast<size_t>(part);
        }
    }
    void Write(const std::string& s) { Write(s.data(), s.size()); }
    void Close() {
        int error;
        // Finishing with 0 flushes the remaining compressed data to the file.
        BZ2_bzWriteClose(&error, bz_, 0, nullptr, nullptr);
        // Cleared before the error check so that the destructor never closes the stream a second
        // time, even when finishing failed.
        bz_ = nullptr;
        if (error != BZ_OK)
            throw PackError("cannot finish the compressed stream");
    }

private:
    BZFILE* bz_ = nullptr;
};

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw PackError("cannot read " + path.string());
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

// Lowest byte first: 0x01020304 is written as 04 03 02 01.
void AppendLe32(std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>(value >> (8 * i) & 0xFF);
}

// "Title" becomes 05 00 followed by the five bytes of text.
void AppendStr16(std::string& out, std::string_view text) {
    if (text.size() > 0xFFFF)
        throw PackError("text longer than 65,535 bytes");
    out += static_cast<char>(text.size() & 0xFF);
    out += static_cast<char>(text.size() >> 8);
    out.append(text);
}

void PatchPayloadOffset(std::string& installer, uint32_t offset) {
    size_t at = installer.find(kMarker);
    // A second search starting one byte past the first hit makes the marker count as exactly one.
    if (at == std::string::npos || installer.find(kMarker, at + 1) != std::string::npos)
        throw PackError("the installer holds no single payload offset record");
    carvello::PayloadOffsetRecord record;
    // The whole record is copied out and back, so only its value field changes and the marker
    // bytes stay as they were.
    std::memcpy(&record, installer.data() + at, sizeof record);
    record.value = offset;
    std::memcpy(installer.data() + at, &record, sizeof record);
}

void WritePackage(std::FILE* out, const PackageHeader& header, const fs::path& source) {
    if (!fs::is_directory(source))
        throw PackError("not a folder: " + source.string());
    std::vector<Entry> entries;
    uint64_t total = 0;
    // The whole tree is listed before anything is written, because the content total must precede
    // the compressed stream.
    CollectTree(source, entries, total);
    if (total > UINT32_MAX)
        throw PackError("more than 4 GiB of file content");

    std::string head;
    AppendLe32(head, static_cast<uint32_t>(total));
    if (std::fwrite(head.data(), 1, head.size(), out) != head.size())
        throw PackError("cannot write the package");

    // The compressed stream goes to the same FILE, directly after the raw size word.
    Bzip2Writer bz(out);
    std::string fields;
    AppendStr16(fields, header.title);
    AppendStr16(fields, header.installDir);
    AppendStr16(fields, header.runCommand);
    bz.Write(fields);
    for (const Entry& e : entries) {
        // Each entry is a type byte, then a size for files, then a name for everything except Up,
        // with a file's content following its entry.
        fields.assign(1, static_cast<char>(e.type));
        if (e.type == carvello::ENTRY_FILE)
            AppendLe32(fields, e.size);
        if (e.type != carvello::ENTRY_UP)
            AppendStr16(fields, e.name);
        bz.Write(fields);
        if (e.type == carvello::ENTRY_FILE) {
            std::string content = ReadFile(e.path);
            // The file is read again at write time, and a size different from the one listed at
            // scan time is refused, since the size in the entry and the total are already fixed.
            if (content.size() != e.size)
                throw PackError("file changed while packing: " + e.path.string());
            bz.Write(content);
        }
    }
    // Without this call the destructor would abandon the stream and the package would end
    // unfinished.
    bz.Close();
}

void PackInstaller(const fs::path& installer, const fs::path& source, const PackageHeader& header,
                   const fs::path& output) {
    std::string program = ReadFile(installer);
    if (program.size() > UINT32_MAX)
        throw PackError("installer too large");
    // The payload offset is the installer's own length, because the package is appended directly
    // after the installer's last byte.
    PatchPayloadOffset(program, static_cast<uint32_t>(program.size()));

    // Made whole in memory, then written the way the editor saves its files:
    // under another name that takes the output's only once complete, so that
    // packing that fails leaves an earlier installer as it was.
    char* data = nullptr;
    size_t size = 0;
    // Frees the memstream buffer on every path, including throws.
    const std::unique_ptr<char*, void (*)(char**)> buffer(&data, [](char** d) { std::free(*d); });
    {
        // Closing the memstream at the end of this scope makes data and size final before they are
        // handed to WriteFileReplacing.
        const std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(open_memstream(&data, &size),
                                                                  &std::fclose);
        if (!out || std::fwrite(program.data(), 1, program.size(), out.get()) != program.size())
            throw PackError("cannot write " + output.string());
        WritePackage(out.get(), header, source);
        if (std::fflush(out.get()) != 0)
            throw PackError("cannot write " + output.string());
    }
    // Made again by the next build, so it does not wait for the disk.
    if (!kw::WriteFileReplacing(output.string(), std::string_view(data, size), kw::FlushToDisk::No))
        throw PackError("cannot create " + output.string());
    // The output gets the source installer's permissions with owner execute added, so the result
    // can always be run by its owner.
    fs::permissions(output, fs::status(installer).permissions() | fs::perms::owner_exec);
}

} // namespace carvello_pack
