// The packing tool: the order and form of what it writes, and the patch of
// the installer's payload offset.
#include "tools/Packer.h"

#include "installer/Package.h"
#include "tests/installer/PackageFixtures.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <bzlib.h>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using carvello_pack::PackError;
using kwtest::Body;

namespace {

// Inflates a whole bzip2 stream in one call into a 1 MiB buffer, then trims it to the length the
// library reports. Output larger than the buffer makes the call return something other than BZ_OK,
// so the expectation catches it. The two zeros ask for the normal algorithm rather than the
// low-memory one, and for no logging.
std::string Decompress(std::string_view stream) {
    std::string out(1 << 20, '\0');
    unsigned int len = static_cast<unsigned int>(out.size());
    int r = BZ2_bzBuffToBuffDecompress(out.data(), &len, const_cast<char*>(stream.data()),
                                       static_cast<unsigned int>(stream.size()), 0, 0);
    EXPECT_EQ(r, BZ_OK);
    out.resize(len);
    return out;
}

// Runs WritePackage into a real file in the temporary folder and returns that file's bytes, so the
// test sees exactly what a FILE stream receives, including the uncompressed size word.
std::string PackageOf(const kwtest::TempDir& temp, const fs::path& source,
                      const carvello_pack::PackageHeader& header) {
    std::string path = temp.File("package.bin");
    std::FILE* f = std::fopen(path.c_str(), "wb");
    carvello_pack::WritePackage(f, header, source);
    std::fclose(f);
    return temp.Read("package.bin");
}

TEST(Packer, WritesFilesFirstThenFoldersByNameEachLeftWithUp) {
    kwtest::TempDir temp;
    temp.Write("src/b.txt", "bb");
    temp.Write("src/a.txt", "a");
    temp.Write("src/Z/z.txt", "zzz");
    temp.Write("src/m/n/deep", "");
    temp.Write("src/m/inner", "i");
    fs::create_directories(temp.path() / "src/empty");

    std::string package = PackageOf(temp, temp.path() / "src", {"Title", "C\\Dir", "run me"});
    ASSERT_GE(package.size(), 4u);
    // The first four bytes sit outside the compressed stream and hold the little-endian total of
    // file content: a.txt, b.txt, z.txt, deep and inner give 1 + 2 + 3 + 0 + 1 = 7.
    EXPECT_EQ(package.substr(0, 4), std::string("\x07\0\0\0", 4));
    EXPECT_EQ(package.substr(4, 4), "BZh9"); // 900 k blocks
    // Names sort by byte value, so upper-case Z comes before empty and m. Each folder's files come
    // before its sub-folders. An empty folder still gets its Dir and Up, and an empty file is kept
    // with size 0.
    const std::string expected = Body("Title", "C\\Dir", "run me")
                                     .File("a.txt", "a")
                                     .File("b.txt", "bb")
                                     .Dir("Z")
                                     .File("z.txt", "zzz")
                                     .Up()
                                     .Dir("empty")
                                     .Up()
                                     .Dir("m")
                                     .File("inner", "i")
                                     .Dir("n")
                                     .File("deep", "")
                                     .Up()
                                     .Up()
                                     .bytes;
    EXPECT_EQ(Decompress(std::string_view(package).substr(4)), expected);
}

TEST(Packer, RefusesWhatThePackageCannotHold) {
    // Each row builds one tree that the format cannot express, in a fresh TempDir so cases do not
    // leak into one another. The empty lambda leaves src missing, so WritePackage's folder check
    // throws.
    struct Row {
        const char* name;
        void (*make)(const kwtest::TempDir&);
    } rows[] = {
        {"backslash in a name", [](const kwtest::TempDir& t) { t.Write("src/a\\b", "x"); }},
        {"link to a folder",
         [](const kwtest::TempDir& t) {
             fs::create_directories(t.path() / "src/real");
             // The link resolves to a folder, and the packer refuses folder links; the real folder
             // alone would pack, so only the link causes the throw.
             fs::create_directory_symlink(t.path() / "src/real", t.path() / "src/link");
         }},
        {"no such folder", [](const kwtest::TempDir&) {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        kwtest::TempDir temp;
        row.make(temp);
        EXPECT_THROW(PackageOf(temp, temp.path() / "src", {"T", "D", ""}), PackError);
    }
    std::string out;
    // 65,536 is one more byte than the two-byte count can hold.
    EXPECT_THROW(carvello_pack::AppendStr16(out, std::string(65536, 'x')), PackError);
}

TEST(Packer, PatchesTheSingleMarkedOffset) {
    const std::string marker("carvello payload offset\0", 24);
    // The four zero bytes after the marker are the room for the record's value; head and tail
    // check that nothing around it moves.
    std::string installer = "head" + marker + std::string(4, '\0') + "tail";
    carvello_pack::PatchPayloadOffset(installer, 0x01020304);
    uint32_t value;
    // The value starts after the 4 bytes of head and the 24 of the marker, at offset 28, and is
    // read in host byte order.
    std::memcpy(&value, installer.data() + 4 + 24, 4);
    EXPECT_EQ(value, 0x01020304u);
    EXPECT_EQ(installer.substr(0, 28), "head" + marker);
    EXPECT_EQ(installer.substr(32), "tail");

    std::string none = "no marker here";
    EXPECT_THROW(carvello_pack::PatchPayloadOffset(none, 1), PackError);
    // Two copies hold the marker twice, which is refused just as a missing marker is.
    std::string twice = installer + installer;
    EXPECT_THROW(carvello_pack::PatchPayloadOffset(twice, 1), PackError);
}

// The finished installer is written beside the output under another name and
// takes the output's name only when it is complete: packing that fails leaves
// an installer made before as it was, and nothing else.
TEST(Packer, FailedPackingLeavesAnEarlierInstallerAsItWas) {
    kwtest::TempDir temp;
    const std::string marker("carvello payload offset\0", 24);
    // A minimal installer: some program bytes and the marker with room for its value, which is
    // enough for PackInstaller to patch.
    temp.Write("carvello", "program" + marker + std::string(4, '\0'));
    temp.Write("setup", "an earlier installer");
    // Permissions that differ from a fresh file's let the test tell whether the earlier installer
    // was replaced.
    fs::permissions(temp.path() / "setup", fs::perms::owner_all);
    temp.Write("bad/a\\b", "a name that cannot be packed");
    temp.Write("good/a", "a");
    const fs::path setup = temp.path() / "setup";
    // Listing the folder's names shows any temporary file that the replacing write might leave
    // behind.
    auto names = [&] {
        std::vector<std::string> list;
        for (const auto& e : fs::directory_iterator(temp.path()))
            list.push_back(e.path().filename().string());
        std::sort(list.begin(), list.end());
        return list;
    };
    const auto before = names();

    EXPECT_THROW(carvello_pack::PackInstaller(temp.path() / "carvello", temp.path() / "bad",
                                              {"T", "D", ""}, setup),
                 PackError);
    EXPECT_EQ(temp.Read("setup"), "an earlier installer");
    EXPECT_EQ(fs::status(setup).permissions(), fs::perms::owner_all);
    EXPECT_EQ(names(), before);

    carvello_pack::PackInstaller(temp.path() / "carvello", temp.path() / "good", {"T", "D", ""},
                                 setup);
    EXPECT_EQ(temp.Read("setup").substr(0, 7 + 24), "program" + marker);
    // The output takes the installer's permissions plus owner execute.
    EXPECT_NE(fs::status(setup).permissions() & fs::perms::owner_exec, fs::perms::none);
    EXPECT_EQ(names(), before);
}

} // namespace
