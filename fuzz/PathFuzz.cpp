// Path cleaning, as the home folder from the environment goes through it.
// The clean path keeps to the form a clean path has, cleans to itself, and
// names the same place: absolute exactly when the path is, and with the
// same parts where the path has no "." or ".." among them.
#include "fuzz/FuzzSupport.h"
#include "platform/FileSystem.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The names between slashes, empty ones left out.
std::vector<std::string> Parts(std::string_view path) {
    std::vector<std::string> parts(1);
    for (const char c : path) {
        if (c != '/')
            parts.back() += c;
        else if (!parts.back().empty())
            parts.emplace_back();
    }
    if (parts.back().empty())
        parts.pop_back();
    return parts;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view path(reinterpret_cast<const char*>(data), size);
    const std::string clean = kw::CleanPath(path);
    const std::string where = kwfuzz::Printable(path) + " -> " + kwfuzz::Printable(clean);
    const bool absolute = !path.empty() && path.front() == '/';

    kwfuzz::Check(kw::CleanPath(clean) == clean, "cleaning again changes it: " + where);
    kwfuzz::Check(clean.empty() == path.empty(), "empty only when the path is: " + where);
    kwfuzz::Check(absolute == (!clean.empty() && clean.front() == '/'),
                  "absolute only when the path is: " + where);
    kwfuzz::Check(clean.find("//") == std::string::npos, "a repeated slash: " + where);
    kwfuzz::Check(clean == "/" || clean.empty() || clean.back() != '/',
                  "a trailing slash: " + where);

    const std::vector<std::string> parts = Parts(path), cleanParts = Parts(clean);
    bool seenName = false, dots = false;
    for (const std::string& part : cleanParts) {
        kwfuzz::Check(part != "." || clean == ".", "a \".\" part: " + where);
        kwfuzz::Check(part != ".." || (!absolute && !seenName), "a \"..\" after a name: " + where);
        seenName = seenName || part != "..";
    }
    for (const std::string& part : parts)
        dots = dots || part == "." || part == "..";
    if (!dots)
        kwfuzz::Check(parts == cleanParts, "the parts changed: " + where);
    return 0;
}
