// Helpers shared by the installer tests: hand-made package bodies and test
// content.
#pragma once

#include "tools/Packer.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kwtest {

// Bytes that compress a little but not to nothing, the same for each seed.
std::string SomeBytes(size_t n, unsigned seed);

// A decompressed package body written field by field.
struct Body {
    std::string bytes;
    Body(std::string_view title, std::string_view installDir, std::string_view runCommand);
    Body& File(std::string_view name, std::string_view content);
    Body& Dir(std::string_view name);
    Body& Up();
    Body& Byte(unsigned char b);
};

// A package file: `prefix` bytes standing in for the installer, then the total
// and the compressed body. The package starts at prefix.size().
std::string PackageBytes(std::string_view prefix, uint32_t total, std::string_view body);

} // namespace kwtest
