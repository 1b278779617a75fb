// Making a finished carvello installer: a copy of the built installer that
// knows its own size, followed by the package of a folder tree (the format is
// described in installer/Package.h).
//
// The installer holds a record marked with the text "carvello payload offset"
// followed by a 4-byte value (see carvello::payload_offset_record); the copy
// gets its own size written into that value, so that it finds the package
// that starts right after its last byte.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace carvello_pack {

// Anything that stops the packing: unreadable input, an unusable name, a
// tree too large for the format, an installer without its marker.
class PackError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct PackageHeader {
    std::string title;
    std::string installDir;
    std::string runCommand;
};

// Little-endian 4-byte number.
void AppendLe32(std::string& out, uint32_t value);
// A str16: 2-byte count and the text; throws when longer than 65,535 bytes.
void AppendStr16(std::string& out, std::string_view text);

// Writes `offset` into the installer's marked record. Throws unless the
// marker occurs exactly once.
void PatchPayloadOffset(std::string& installer, uint32_t offset);

// Writes `total_file_bytes` and the compressed package of `source` (the
// folder's own entries at the top level; in each folder its files, then its
// sub-folders, each in byte order of their names; each sub-folder left again
// with ENTRY_UP) to `out`. Plain files and folders only.
void WritePackage(std::FILE* out, const PackageHeader& header, const std::filesystem::path& source);

// Writes the finished installer to `output`: the patched copy of `installer`
// and the package of `source`. The result is executable. It replaces `output`
// as kw::WriteFileReplacing does, so on any failure a file there is left as
// it was. Throws PackError, or kw::IoError when the system fails the write.
void PackInstaller(const std::filesystem::path& installer, const std::filesystem::path& source,
                   const PackageHeader& header, const std::filesystem::path& output);

} // namespace carvello_pack
