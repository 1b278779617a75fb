// Shared helpers of the fuzz targets.
#include "fuzz/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <system_error>
#include <unistd.h>

namespace kwfuzz {

namespace {

// The directory the process started in, open for going back to it.
int startFolder = -1;
// The scratch folder's path; it stays empty until MakeScratchFolder sets it, so RemoveScratch does
// nothing before then.
std::filesystem::path scratch;

void RemoveScratch() {
    // The error_code overload reports failure in `ec` instead of throwing, as this also runs from
    // atexit and from Fail on the way to abort().
    std::error_code ec;
    if (!scratch.empty())
        std::filesystem::remove_all(scratch, ec);
}

} // namespace

void Fail(const std::string& what) {
    // Going back to the start folder first lets libFuzzer's relative paths for the crashing input
    // resolve as they did at start; a startFolder of -1 means no scratch folder exists yet and
    // skips it.
    if (startFolder >= 0 && ::fchdir(startFolder) != 0)
        std::perror("fchdir");
    // abort() skips the exit handlers that would remove it.
    RemoveScratch();
    std::fprintf(stderr, "\n*** fuzz check failed: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

namespace {

bool Survives(const TKrnDataEntry& e) {
    // The entry survives a save and a load by the rule CanRoundTrip states: it has children, or
    // its name is not empty.
    return e.HasChildren() || !e.Name.empty();
}

// Calls `visit` on every entry of the subtree in text order until it
// returns false; returns whether it never did.
template <typename Visit> bool EveryEntry(const TKrnDataEntry& top, Visit visit) {
    // A non-recursive pre-order walk: descend to the first child, else climb parents until one has
    // a next sibling. For top{A{A1}, B} it visits top, A, A1, climbs from A1 to A, moves to B,
    // then climbs to top and stops. Siblings of `top` itself are never visited.
    const TKrnDataEntry* e = &top;
    for (;;) {
        if (!visit(*e))
            return false;
        if (e->FirstChild) {
            e = e->FirstChild;
            continue;
        }
        while (e != &top && !e->NextSibling)
            e = e->Parent;
        if (e == &top)
            return true;
        e = e->NextSibling;
    }
}

} // namespace

bool SameTree(const TKrnDataEntry& a, const TKrnDataEntry& b, bool onlyNamesThatSurvive) {
    const TKrnDataEntry* x = &a;
    const TKrnDataEntry* y = &b;
    for (;;) {
        // Checked before descending, so when x has a first child y is taken to have one as well.
        if (x->HasChildren() != y->HasChildren())
            return false;
        // A non-surviving entry of `a` skips the name and value test but still has its shape
        // compared.
        if ((x->Name != y->Name || x->Value != y->Value) && (!onlyNamesThatSurvive || Survives(*x)))
            return false;
        if (x->FirstChild) {
            x = x->FirstChild;
            y = y->FirstChild;
            continue;
        }
        // Up to the nearest entry with a next sibling; the shapes must agree.
        for (;;) {
            if (x == &a)
                return y == &b;
            // When exactly one of the two has a next sibling, the shapes differ; when neither has
            // one, both climb a level together.
            if (!x->NextSibling || !y->NextSibling) {
                if (x->NextSibling || y->NextSibling)
                    return false;
                x = x->Parent;
                y = y->Parent;
                continue;
            }
            x = x->NextSibling;
            y = y->NextSibling;
            break;
        }
    }
}

bool CanRoundTrip(const TKrnDataEntry& top) {
    // `top` itself is tested too, so a bare top with no children and no name does not count as
    // round-tripping.
    return EveryEntry(top, Survives);
}

const std::filesystem::path& MakeScratchFolder(std::string_view name) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / ("kw-" + std::string(name) + "-XXXXXX")).string();
    // mkdtemp fills in the trailing XXXXXX of `pattern` in place, which is why the buffer is
    // passed and then kept as the path.
    if (!::mkdtemp(pattern.data()))
        Fail("cannot make a scratch folder");
    scratch = pattern;
    std::atexit(RemoveScratch);
    // Opened only after the scratch folder exists; InFolder's destructor and Fail go back through
    // this descriptor.
    startFolder = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (startFolder < 0)
        Fail("cannot open the current directory");
    return scratch;
}

InFolder::InFolder(const std::filesystem::path& folder) {
    std::filesystem::current_path(folder);
}

InFolder::~InFolder() {
    // Needs MakeScratchFolder to have run first: with startFolder still -1 the fchdir fails and
    // the run stops.
    if (::fchdir(startFolder) != 0)
        Fail("cannot go back to the start folder");
}

void EmptyFolder(const std::filesystem::path& folder) {
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        std::filesystem::remove_all(entry.path());
}

void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The stream's failure state is sticky, so a failed write earlier also shows up here.
    if (!out.flush())
        Fail("cannot write " + path.string());
}

std::string Printable(std::string_view bytes) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        // The backslash is escaped as well, so an input that already holds "\x41" prints as
        // "\x5Cx41" and cannot be mistaken for an escape. Byte 0x0A gives "\x0A": 0x0A >> 4 is 0,
        // and 0x0A & 15 is 10, which is 'A'.
        if (c >= 32 && c < 127 && c != '\\') {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

} // namespace kwfuzz
