/*
 * Builds installer packages for the tests. Body collects a header of title, install directory and
 * run command, followed by entries that each start with a type byte. PackageBytes then writes a
 * prefix, a 32-bit little-endian total and the bzip2-compressed body. SomeBytes gives repeatable
 * filler from a seed.
 */
#include "tests/installer/PackageFixtures.h"

#include <bzlib.h>
#include <random>
#include <stdexcept>

namespace kwtest {

namespace {

// One bzip2 stream with 900 k blocks, as the packing tool writes.
std::string CompressBzip2(std::string_view data) {
    // The bzip2 worst case is 1% over the input plus 600 bytes, so this buffer can never be too
    // small; outLen then shrinks to the bytes written.
    std::string out(data.size() + data.size() / 100 + 600, '\0');
    unsigned int outLen = static_cast<unsigned int>(out.size());
    // 9 gives 900 k blocks; verbosity 0 and work factor 0 take the library defaults.
    int r = BZ2_bzBuffToBuffCompress(out.data(), &outLen, const_cast<char*>(data.data()),
                                     static_cast<unsigned int>(data.size()), 9, 0, 0);
    if (r != BZ_OK)
        throw std::runtime_error("cannot compress");
    out.resize(outLen);
    return out;
}

} // namespace

std::string SomeBytes(size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    // gen() % 48 + 40 keeps each byte within 40..87, printable ASCII, and one seed and size always
    // give the same bytes.
    for (char& c : s)
        c = static_cast<char>(gen() % 48 + 40);
    return s;
}

Body::Body(std::string_view title, std::string_view installDir, std::string_view runCommand) {
    carvello_pack::AppendStr16(bytes, title);
    carvello_pack::AppendStr16(bytes, installDir);
    carvello_pack::AppendStr16(bytes, runCommand);
}

Body& Body::File(std::string_view name, std::string_view content) {
    // A file entry is type byte 0, the content size as 32 bits little-endian, the name, then the
    // content.
    bytes += '\0';
    carvello_pack::AppendLe32(bytes, static_cast<uint32_t>(content.size()));
    carvello_pack::AppendStr16(bytes, name);
    bytes.append(content);
    return *this;
}

Body& Body::Dir(std::string_view name) {
    bytes += '\1';
    carvello_pack::AppendStr16(bytes, name);
    return *this;
}

Body& Body::Up() {
    return Byte(2);
}

// Lets tests write any type byte, such as 3 or 9, with nothing after it.
Body& Body::Byte(unsigned char b) {
    bytes += static_cast<char>(b);
    return *this;
}

std::string PackageBytes(std::string_view prefix, uint32_t total, std::string_view body) {
    std::string out(prefix);
    // The total is written as given and is never checked against the body.
    carvello_pack::AppendLe32(out, total);
    return out + CompressBzip2(body);
}

} // namespace kwtest
