// Folder listing and path forms, on folders made in a temporary directory.
#include "platform/FileSystem.h"

#include "tests/support/AllocationLimit.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <new>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// The expected outputs turn each backslash into a slash while keeping blanks, a trailing separator
// and the empty path; a leading backslash becomes a leading slash, so "\home\docs" reads as
// absolute. The last case, a path already beginning with a slash, expects its backslash kept as
// part of the file name.
TEST(NativePath, TurnsBackslashesIntoSlashesOnly) {
    EXPECT_EQ(kw::NativePath("extras\\clock\\info.txt"), "extras/clock/info.txt");
    EXPECT_EQ(kw::NativePath("themes\\blue\\"), "themes/blue/");
    EXPECT_EQ(kw::NativePath("a/b c\\d"), "a/b c/d");
    EXPECT_EQ(kw::NativePath("\\home\\docs"), "/home/docs");
    EXPECT_EQ(kw::NativePath(""), "");
    // A file dialog's path names a file whose name may hold a backslash.
    EXPECT_EQ(kw::NativePath("/tmp/a\\b.weftorasite"), "/tmp/a\\b.weftorasite");
}

// The expected order is plain unsigned byte order: '.' (0x2E) before digits, "10" before "9"
// because '1' is below '9', "B" (0x42) before "a" (0x61), and the name starting with byte 0xE9
// last. Here the two names beginning with '.' are hidden and no other, and "." and ".." never
// appear.
TEST(ListDirectory, ByteOrderWithKindsAndHiddenNames) {
    kwtest::TempDir dir(true);
    dir.Write("extras/b/info.txt", "");
    dir.Write("extras/B/info.txt", "");
    dir.Write("extras/a.txt", "x");
    dir.Write("extras/.hidden/info.txt", "");
    dir.Write("extras/.dotfile", "");
    dir.Write("extras/\xE9t\xE9/info.txt", ""); // 8-bit name sorts after ASCII
    dir.Write("extras/z/info.txt", "");
    dir.Write("extras/10/info.txt", "");
    dir.Write("extras/9/info.txt", "");
    // The link names the sibling folder "z" by a relative target and is expected as a folder, so
    // the listing reports the kind of what a link points to.
    std::filesystem::create_directory_symlink("z", dir.path() / "extras" / "link");

    struct Want {
        std::string name;
        bool isDir, hidden;
    };
    const std::vector<Want> want = {
        {".dotfile", false, true},  {".hidden", true, true}, {"10", true, false},
        {"9", true, false},         {"B", true, false},      {"a.txt", false, false},
        {"b", true, false},         {"link", true, false},   {"z", true, false},
        {"\xE9t\xE9", true, false},
    };
    // The program's own path form and the native one list alike.
    for (const char* path : {"extras", "extras\\", "extras/"}) {
        SCOPED_TRACE(path);
        // The bare name, a trailing backslash and a trailing slash must all give the same ten
        // entries in the same order.
        const std::vector<kw::DirEntry> got = kw::ListDirectory(path);
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            SCOPED_TRACE(want[i].name);
            EXPECT_EQ(got[i].name, want[i].name);
            EXPECT_EQ(got[i].isDir, want[i].isDir);
            EXPECT_EQ(got[i].hidden, want[i].hidden);
        }
    }
}

// Neither case throws: a folder that is not there and a path naming a plain file both give an
// empty vector.
TEST(ListDirectory, MissingFolderOrPlainFileGivesNothing) {
    kwtest::TempDir dir(true);
    dir.Write("file", "x");
    EXPECT_TRUE(kw::ListDirectory("extras").empty());
    EXPECT_TRUE(kw::ListDirectory("file").empty());
}

TEST(ReadWholeFile, ReadsBytesAndFailsQuietlyWhenNotAFile) {
    kwtest::TempDir dir(true);
    // The explicit length of 7 keeps the NUL and the bytes after it; "\r\n" must come back as two
    // bytes, so no line-end translation may happen.
    const std::string bytes("a\r\nb\x00\xff\n", 7);
    dir.Write("sub/data.bin", bytes);
    std::string out = "old";
    ASSERT_TRUE(kw::ReadWholeFile("sub\\data.bin", out));
    EXPECT_EQ(out, bytes);

    // A named pipe would block the open and the read forever.
    ASSERT_EQ(::mkfifo("sub/pipe.html", 0600), 0);
    EXPECT_FALSE(kw::FileExists("sub\\pipe.html"));
    // A missing file, a folder, a missing parent folder and a FIFO; each must return false and
    // clear the output to "" rather than leave "old".
    for (const char* path : {"sub\\missing.txt", "sub", "nowhere\\data.bin", "sub\\pipe.html"}) {
        SCOPED_TRACE(path);
        out = "old";
        EXPECT_FALSE(kw::ReadWholeFile(path, out));
        EXPECT_EQ(out, "");
    }
}

TEST(FileSystem, ExistsCreateAndReplace) {
    kwtest::TempDir dir(true);
    ASSERT_TRUE(kw::CreateDir("out"));
    // Creating a folder that already exists reports false, and one whose parent is missing is not
    // made along with its parents.
    EXPECT_FALSE(kw::CreateDir("out"));
    EXPECT_FALSE(kw::CreateDir("no\\parent"));
    EXPECT_TRUE(kw::DirectoryExists("out"));
    EXPECT_FALSE(kw::FileExists("out"));

    ASSERT_TRUE(kw::WriteFileReplacing("out\\page.html", "one"));
    ASSERT_TRUE(kw::WriteFileReplacing("out\\page.html", "two"));
    EXPECT_EQ(dir.Read("out/page.html"), "two");
    EXPECT_TRUE(kw::FileExists("out\\page.html"));
    EXPECT_FALSE(kw::DirectoryExists("out\\page.html"));
    // Replacing fails, without throwing, when the path names a folder or its folder is missing.
    EXPECT_FALSE(kw::WriteFileReplacing("out", "x"));
    EXPECT_FALSE(kw::WriteFileReplacing("missing\\page.html", "x"));
    // No temporary file is left beside the page.
    EXPECT_EQ(kw::ListDirectory("out").size(), 1u);
}

// Replacing a file keeps what an in-place save would keep: a symbolic link
// stays a link to the updated file, and a name at the length limit saves.
TEST(FileSystem, ReplaceKeepsLinksAndLongNames) {
    kwtest::TempDir dir(true);
    dir.Write("real.txt", "old");
    std::filesystem::create_symlink("real.txt", "link.txt");
    ASSERT_TRUE(kw::WriteFileReplacing("link.txt", "new"));
    // A save that put a new plain file under the link's name would leave "link.txt" no longer a
    // link and "real.txt" still "old"; both checks rule that out.
    EXPECT_TRUE(std::filesystem::is_symlink("link.txt"));
    EXPECT_EQ(dir.Read("real.txt"), "new");

    // A link whose file does not exist yet: the file is made where it points.
    std::filesystem::create_symlink("later.txt", "dangling.txt");
    // The target "later.txt" does not exist yet; the save must create it through the link rather
    // than replace the dangling link.
    ASSERT_TRUE(kw::WriteFileReplacing("dangling.txt", "made"));
    EXPECT_TRUE(std::filesystem::is_symlink("dangling.txt"));
    EXPECT_EQ(dir.Read("later.txt"), "made");

    // 255 bytes is the usual per-name maximum on Linux file systems, so no helper name made by
    // adding bytes to this one could be created.
    const std::string longName(255, 'n');
    ASSERT_TRUE(kw::WriteFileReplacing(longName, "first"));
    ASSERT_TRUE(kw::WriteFileReplacing(longName, "second"));
    EXPECT_EQ(dir.Read(longName), "second");
    // Five entries: real.txt, link.txt, dangling.txt, later.txt and the long name; a sixth would
    // be a leftover temporary file.
    EXPECT_EQ(kw::ListDirectory("").size(), 5u);
}

// A name holding "\" cannot be one part of the program's paths: listed, it
// would be taken apart into other folders ("x\..\..\outside").
TEST(ListDirectory, LeavesOutNamesHoldingABackslash) {
    kwtest::TempDir dir(true);
    std::filesystem::create_directories("extras/x");
    // On this platform a backslash is an ordinary byte, so this makes one folder inside "extras"
    // named "x\..\..\outside", not a chain of folders.
    std::filesystem::create_directories("extras/x\\..\\..\\outside");
    std::vector<std::string> names;
    for (const kw::DirEntry& e : kw::ListDirectory("extras"))
        names.push_back(e.name);
    // Only "x" may come back: the entry is dropped whole, not listed under an altered name.
    EXPECT_EQ(names, std::vector<std::string>{"x"});
}

TEST(ListDirectory, TellsWhetherTheFolderCouldBeRead) {
    kwtest::TempDir dir(true);
    dir.Write("full/a", "");
    std::filesystem::create_directories("empty");
    // Pre-filling with "stale" shows that each call clears the vector before filling it.
    std::vector<kw::DirEntry> entries{kw::DirEntry{"stale"}};
    EXPECT_TRUE(kw::ListDirectory("full", entries));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "a");
    EXPECT_TRUE(kw::ListDirectory("empty", entries));
    EXPECT_TRUE(entries.empty());
    entries = {kw::DirEntry{"stale"}};
    EXPECT_FALSE(kw::ListDirectory("missing", entries));
    EXPECT_TRUE(entries.empty());
    EXPECT_FALSE(kw::ListDirectory("full\\a", entries));
}

// A folder too large for the memory left ends the listing with
// std::bad_alloc, and the folder is closed all the same.
TEST(ListDirectory, RunningOutOfMemoryStillClosesTheFolder) {
    kwtest::TempDir dir;
    // 2000 names, so the listing cannot fit in the 32 KiB allowed below.
    for (int i = 0; i < 2000; ++i)
        dir.Write("f" + std::to_string(i), "");
    // Counts this process's open descriptors; the iterator holds one of its own during each count,
    // so the two counts still compare.
    const auto openFiles = [] {
        int n = 0;
        for ([[maybe_unused]] const auto& fd : std::filesystem::directory_iterator("/proc/self/fd"))
            ++n;
        return n;
    };
    const int before = openFiles();
    {
        kwtest::ScopedAllocationLimit memory(32 * 1024);
        EXPECT_THROW(kw::ListDirectory(dir.path().string()), std::bad_alloc);
    }
    // An equal count shows that the folder handle opened by the listing was released while
    // bad_alloc unwound.
    EXPECT_EQ(openFiles(), before);
}

TEST(CopyFileBlocks, CopiesEveryByteInBlocksAndReplacesTheTarget) {
    kwtest::TempDir dir(true);
    std::string bytes;
    // i * 13 % 256 covers every byte value in each run of 256 because 13 is odd; for example i =
    // 20 gives 260 % 256 = 4.
    for (int i = 0; i < 50000; ++i)
        bytes += static_cast<char>(i * 13 % 256);
    dir.Write("src/data.bin", bytes);
    dir.Write("src/empty", "");
    // The old target is 70000 bytes, longer than the 50000-byte source, so a copy that did not
    // truncate would leave 20000 trailing 'x' bytes and fail the compare.
    dir.Write("out/data.bin", std::string(70000, 'x'));
    // Block sizes: 1 byte; 16385, which leaves a short last block (3 × 16385 = 49155, then 845
    // bytes); and 1 MiB, larger than the file.
    for (std::size_t block : {std::size_t{1}, std::size_t{16385}, std::size_t{1} << 20}) {
        SCOPED_TRACE(block);
        EXPECT_EQ(kw::CopyFileBlocks("src\\data.bin", "out\\data.bin", block),
                  kw::CopyResult::Copied);
        EXPECT_EQ(dir.Read("out/data.bin"), bytes);
    }
    EXPECT_EQ(kw::CopyFileBlocks("src\\empty", "out\\empty", 16385), kw::CopyResult::Copied);
    EXPECT_TRUE(std::filesystem::exists("out/empty"));
    EXPECT_EQ(dir.Read("out/empty"), "");
}

// Copying a file onto itself (a build into the theme's own folder, or
// through a link to it) must not empty it.
TEST(CopyFileBlocks, AFileCopiedOntoItselfKeepsItsContent) {
    kwtest::TempDir dir(true);
    dir.Write("themes/t/files/style.css", "body {}");
    std::filesystem::create_directories("out");
    // out/files is a link to the theme's own files folder, so out\files\style.css and the source
    // are the same file.
    std::filesystem::create_directory_symlink(dir.path() / "themes/t/files", "out/files");
    EXPECT_EQ(kw::CopyFileBlocks("themes\\t\\files\\style.css", "out\\files\\style.css", 16385),
              kw::CopyResult::Copied);
    EXPECT_EQ(
        kw::CopyFileBlocks("themes\\t\\files\\style.css", "themes\\t\\files\\style.css", 16385),
        kw::CopyResult::Copied);
    EXPECT_EQ(dir.Read("themes/t/files/style.css"), "body {}");
}

TEST(CopyFileBlocks, SourceOrTargetThatCannotBeOpened) {
    kwtest::TempDir dir(true);
    dir.Write("src/a", "a");
    std::filesystem::create_directories("src/folder");
    std::filesystem::create_directories("out/a");
    struct Row {
        const char* name;
        const char* source;
        const char* target;
        kw::CopyResult result;
    } rows[] = {
        {"missing source", "src\\gone", "out\\gone", kw::CopyResult::SourceNotOpened},
        {"folder as source", "src\\folder", "out\\folder", kw::CopyResult::SourceNotOpened},
        {"folder where the copy goes", "src\\a", "out\\a", kw::CopyResult::TargetNotCreated},
        {"missing target folder", "src\\a", "nowhere\\a", kw::CopyResult::TargetNotCreated},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(kw::CopyFileBlocks(row.source, row.target, 16385), row.result);
    }
    EXPECT_FALSE(std::filesystem::exists("out/gone"));
    EXPECT_FALSE(std::filesystem::exists("out/folder"));
}

TEST(IsOneName, OneEntryWithoutSeparatorsOrNul) {
    using namespace std::string_literals;
    // Accepted: plain names, blanks, "...", a leading dot and a colon. Rejected: empty, "." and
    // "..", any slash or backslash, and a NUL anywhere; the s literals keep the NUL within the
    // string's length.
    struct Row {
        std::string name;
        bool one;
    } rows[] = {
        {"files", true}, {"my files", true}, {"...", true},  {".hidden", true},   {"c:x", true},
        {"", false},     {".", false},       {"..", false},  {"a/b", false},      {"a\\b", false},
        {"/", false},    {"b\0les"s, false}, {"\0"s, false}, {"files\0"s, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(kw::IsOneName(row.name), row.one);
    }
}

// Worked examples: "/a/b/../../c" pushes a and b, pops both, then adds c, giving "/c"; "a/../../b"
// pops a, then keeps ".." because a relative path has nothing left to pop, giving "../b"; "a/.."
// leaves nothing and becomes ".".
TEST(CleanPath, DropsDotsAndRepeatedSlashesAndTakesDotDotBack) {
    struct Row {
        std::string path, clean;
    } rows[] = {
        {"/x/gone/../u", "/x/u"},
        {"/x/u/.", "/x/u"},
        {"//x//u//", "/x/u"},
        {"/x/./u/./Documents/", "/x/u/Documents"},
        {"/a/b/../../c", "/c"},
        {"/a/..", "/"},
        {"///", "/"},
        {"/", "/"},
        // Above the root is the root.
        {"/..", "/"},
        {"/../a/../../b", "/b"},
        // Relative paths keep the ".." they start with.
        {"a/../../b", "../b"},
        {"../..", "../.."},
        {"./a/", "a"},
        {"a/..", "."},
        {"", ""},
        {"...", "..."},
        {".hidden/..x", ".hidden/..x"},
        // Bytes as they are: Latin-1, a stray continuation byte, a backslash.
        {"/home//Gr\xFC\xDF\x65/./gone/../Documents", "/home/Gr\xFC\xDF\x65/Documents"},
        {"/a\x80"
         "b/../c\\d\x80/",
         "/c\\d\x80"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(kw::CleanPath(row.path), row.clean);
        EXPECT_EQ(kw::CleanPath(row.clean), row.clean);
    }
}

// The system would end a path at a NUL and reach the file named by the part
// before it; such a path names nothing, and nothing is read, made or listed.
TEST(FileSystem, APathHoldingANulReachesNoFile) {
    using namespace std::string_literals;
    kwtest::TempDir dir(true);
    dir.Write("page12", "old");
    dir.Write("src/a", "a");
    std::filesystem::create_directories("b");

    EXPECT_EQ(kw::NativePath("page12\0.evil.html"s), "");
    std::string text = "kept";
    EXPECT_FALSE(kw::ReadWholeFile("page12\0.evil.html"s, text));
    EXPECT_EQ(text, "");
    EXPECT_FALSE(kw::FileExists("page12\0x"s));
    EXPECT_FALSE(kw::DirectoryExists("b\0les"s));
    EXPECT_FALSE(kw::CreateDir("c\0les"s));
    EXPECT_FALSE(kw::WriteFileReplacing("page12\0.evil.html"s, "new"));
    EXPECT_FALSE(kw::WriteFileReplacing("new\0.html"s, "new"));
    std::vector<kw::DirEntry> entries;
    EXPECT_FALSE(kw::ListDirectory("src\0x"s, entries));
    // A NUL in the source counts as a source that could not be opened, and in the target as a
    // target that could not be created, though "src\a" exists.
    EXPECT_EQ(kw::CopyFileBlocks("src\\a\0x"s, "copy", 16), kw::CopyResult::SourceNotOpened);
    EXPECT_EQ(kw::CopyFileBlocks("src\\a", "b\0les\\a"s, 16), kw::CopyResult::TargetNotCreated);

    EXPECT_EQ(dir.Read("page12"), "old");
    std::vector<std::string> names;
    for (const kw::DirEntry& e : kw::ListDirectory("."))
        names.push_back(e.name);
    // Only the three names made above remain: no "c", "new" or "copy" was created.
    EXPECT_EQ(names, (std::vector<std::string>{"b", "page12", "src"}));
    EXPECT_TRUE(std::filesystem::is_empty("b"));
}

} // namespace
