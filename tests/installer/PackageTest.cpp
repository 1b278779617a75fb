// The extraction core against packages made by the packing tool and by hand.
#include "installer/Package.h"

#include "tests/installer/PackageFixtures.h"
#include "tests/support/TempDir.h"
#include "tools/Packer.h"

#include <cstdio>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using carvello::SetupResult;
using kwtest::Body;

namespace {

// Each test gets its own temporary directory and counts the redraws of its installation; the
// destructor closes the package, so one left open by a failed assertion does not carry over into
// the next test.
class PackageTest : public ::testing::Test {
protected:
    kwtest::TempDir temp{true};
    // Its size is the offset handed to open_package, so the package is read from the byte right
    // after these characters.
    const std::string prefix = "stand-in for the installer program";
    // Raised once for each progress callback that Install hands to install_package.
    int draws = 0;

    ~PackageTest() override { carvello::close_package(); }

    std::string Write(const std::string& name, const std::string& bytes) {
        temp.Write(name, bytes);
        return temp.File(name);
    }
    // Every call rewrites setup.bin, so a loop over rows opens a fresh file each time.
    SetupResult Open(const std::string& bytes) {
        return carvello::open_package(Write("setup.bin", bytes),
                                      static_cast<uint32_t>(prefix.size()));
    }
    // The total is written ahead of the compressed body; the tests usually pass the summed sizes
    // of the file contents, which open_package then reports as total_file_bytes.
    SetupResult OpenBody(const Body& body, uint32_t total = 0) {
        return Open(kwtest::PackageBytes(prefix, total, body.bytes));
    }
    SetupResult Install() {
        return carvello::install_package([this] { ++draws; });
    }
    // Packs `source` with the packing tool's writer, as the program carries it.
    std::string Packed(const fs::path& source, const carvello_pack::PackageHeader& header) {
        std::string path = temp.File("packed.bin");
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(prefix.data(), 1, prefix.size(), f);
        carvello_pack::WritePackage(f, header, source);
        // The handle is closed before the path is returned, so every byte is flushed before
        // open_package reads the file.
        std::fclose(f);
        return path;
    }
};

TEST_F(PackageTest, PackedTreeInstallsByteForByte) {
    temp.Write("src/empty.txt", "");
    // Sizes at, one past and twice 32,768 bytes exercise the chunk boundary behind the redraw
    // count checked below.
    temp.Write("src/exact.bin", kwtest::SomeBytes(32768, 1));
    temp.Write("src/plus1.bin", kwtest::SomeBytes(32769, 2));
    temp.Write("src/two.bin", kwtest::SomeBytes(65536, 3));
    temp.Write("src/a/b/c/deep.txt", "deep\r\n");
    temp.Write("src/a/side.txt", "side");
    fs::create_directories(temp.path() / "src/a/empty-folder");
    fs::create_directories(temp.path() / "src/z");
    // 100,000 bytes span four chunks: three full ones and 1,696 bytes.
    temp.Write("src/z/last.txt", kwtest::SomeBytes(100000, 4));

    std::string path = Packed(temp.path() / "src", {"Kestrune Weftora 1.0", "out\\inst", ""});
    ASSERT_TRUE(carvello::open_package(path, static_cast<uint32_t>(prefix.size())).ok());
    EXPECT_EQ(carvello::package_title, "Kestrune Weftora 1.0");
    EXPECT_EQ(carvello::install_dir, "out\\inst");
    EXPECT_EQ(carvello::run_command, "");
    // The 6 is "deep\r\n" and the 4 is "side"; the empty file adds nothing.
    const uint32_t total = 32768 + 32769 + 65536 + 6 + 4 + 100000;
    EXPECT_EQ(carvello::total_file_bytes, total);

    // The streamed text is built only on failure, by a second Install call.
    ASSERT_TRUE(Install().ok()) << Install().text();
    EXPECT_EQ(kwtest::TreeOf(temp.path() / "out/inst"), kwtest::TreeOf(temp.path() / "src"));
    EXPECT_EQ(carvello::progress_done, total);
    // One redraw per chunk of at most 32,768 bytes, none for the empty file.
    EXPECT_EQ(draws, 1 + 2 + 2 + 1 + 1 + 4);
    // Installing appends a separator to install_dir; installed_path is the same folder resolved
    // against the temporary directory, with forward slashes.
    EXPECT_EQ(carvello::install_dir, "out\\inst\\");
    EXPECT_EQ(carvello::installed_path, (temp.path() / "out/inst").string());
    // The installation leaves the current directory where it was.
    EXPECT_EQ(fs::current_path(), temp.path());
}

TEST_F(PackageTest, ExistingFilesAreReplacedAndFoldersReused) {
    // Longer than the new content, so the check below also catches a file that was overwritten in
    // place without being cut short.
    temp.Write("inst/f.txt", "an older and much longer content");
    // Files the package does not list stay, and the existing folder d is used as it is.
    temp.Write("inst/d/keep.txt", "not in the package");
    // The total of 4 is "new" plus "g".
    ASSERT_TRUE(
        OpenBody(Body("T", "inst", "").File("f.txt", "new").Dir("d").File("g.txt", "g").Up(), 4)
            .ok());
    ASSERT_TRUE(Install().ok());
    EXPECT_EQ(temp.Read("inst/f.txt"), "new");
    EXPECT_EQ(temp.Read("inst/d/keep.txt"), "not in the package");
    EXPECT_EQ(temp.Read("inst/d/g.txt"), "g");
}

// The package has no permissions: programs and scripts are made runnable by
// their first bytes, everything else stays a plain file.
TEST_F(PackageTest, ProgramsAndScriptsBecomeExecutable) {
    // The literal is split so that \x7f is not read together with the hex digit E as one escape.
    const std::string elf = std::string("\x7f"
                                        "ELF\x02\x01",
                                        6) +
                            kwtest::SomeBytes(40000, 5);
    ASSERT_TRUE(OpenBody(Body("T", "inst", "")
                             .File("kweftora", elf)
                             .File("start.sh", "#!/bin/sh\nexit 0\n")
                             .File("readme.txt", "#not a script")
                             .File("empty", ""),
                         static_cast<uint32_t>(elf.size() + 18 + 13))
                    .ok());
    ASSERT_TRUE(Install().ok());
    // Only the owner's execute bit is checked.
    auto runnable = [&](const char* name) {
        return (fs::status(temp.path() / "inst" / name).permissions() & fs::perms::owner_exec) !=
               fs::perms::none;
    };
    EXPECT_TRUE(runnable("kweftora"));
    EXPECT_TRUE(runnable("start.sh"));
    // It starts with '#' but not "#!", so it is not taken for a script.
    EXPECT_FALSE(runnable("readme.txt"));
    // An empty file has no first bytes to recognise.
    EXPECT_FALSE(runnable("empty"));
    EXPECT_EQ(temp.Read("inst/kweftora"), elf);
}

// An existing file is replaced only once its new content is complete: while
// an entry is being written the old file stands whole, and the new one keeps
// the old file's owner and permissions (a program or script still becomes
// runnable). A file new to the folder gets the usual permissions.
TEST_F(PackageTest, ExistingFileStaysWholeUntilItsReplacementIsComplete) {
    // 70,006 bytes span three chunks and 40,000 bytes two, so the install below draws six times:
    // three for prog, two for notes and one for fresh.
    const std::string elf = std::string("\x7f"
                                        "ELF\x02\x01",
                                        6) +
                            kwtest::SomeBytes(70000, 6);
    const std::string notes = kwtest::SomeBytes(40000, 7);
    temp.Write("inst/prog", "the old program");
    temp.Write("inst/notes", "old notes");
    const fs::path inst = temp.path() / "inst";
    // prog starts at 0600 yet, being a program, ends at 0777 less the umask; notes must keep
    // exactly 0640.
    ASSERT_EQ(::chmod((inst / "prog").c_str(), 0600), 0);
    ASSERT_EQ(::chmod((inst / "notes").c_str(), 0640), 0);
    // Only root can give a file to another owner, so ownership is set and checked only then.
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown((inst / "notes").c_str(), 4321, 4322), 0);
    }
    ASSERT_TRUE(
        OpenBody(Body("T", "inst", "").File("prog", elf).File("notes", notes).File("fresh", "new"),
                 static_cast<uint32_t>(elf.size() + notes.size() + 3))
            .ok());
    // What each file holds after every chunk.
    auto state = [&](const char* name, const std::string& old, const std::string& now) {
        if (!fs::exists(inst / name))
            return std::string(name) + " missing";
        const std::string content = temp.Read("inst/" + std::string(name));
        return std::string(name) + (content == old ? " old" : content == now ? " new" : " other");
    };
    std::vector<std::string> seen;
    ASSERT_TRUE(carvello::install_package([&] {
                    seen.push_back(state("prog", "the old program", elf) + ", " +
                                   state("notes", "old notes", notes) + ", " +
                                   state("fresh", "", "new"));
                }).ok());
    // Each chunk is drawn before its file is put in place: the third draw is prog's last chunk and
    // still shows the old prog, and fresh is missing even at its only draw.
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "prog old, notes old, fresh missing",
                        "prog old, notes old, fresh missing",
                        "prog old, notes old, fresh missing",
                        "prog new, notes old, fresh missing",
                        "prog new, notes old, fresh missing",
                        "prog new, notes new, fresh missing",
                    }));
    // Once the install has returned, all three hold their new content.
    EXPECT_EQ(state("prog", "", elf) + ", " + state("notes", "", notes) + ", " +
                  state("fresh", "", "new"),
              "prog new, notes new, fresh new");
    // Exactly three entries, so no temporary file of a replacement is left behind.
    EXPECT_EQ(kwtest::TreeOf(inst).size(), 3u);

    // The umask can only be read by setting it, so it is set to 0 and put straight back.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat st {};
    ASSERT_EQ(::lstat((inst / "prog").c_str(), &st), 0);
    // 07777 keeps the permission and special bits and drops the file type.
    EXPECT_EQ(st.st_mode & 07777, 0777 & ~mask);
    ASSERT_EQ(::lstat((inst / "fresh").c_str(), &st), 0);
    // fresh gets the ordinary mode of a new file.
    EXPECT_EQ(st.st_mode & 07777, 0666 & ~mask);
    ASSERT_EQ(::lstat((inst / "notes").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    if (root) {
        EXPECT_EQ(st.st_uid, 4321u);
        EXPECT_EQ(st.st_gid, 4322u);
    }
}

// An entry that fails part-way, from a damaged package or running out of
// memory while its progress is shown, leaves the file it was to replace as it
// was and nothing else in the folder.
TEST_F(PackageTest, FailedEntryLeavesTheFileItWasToReplace) {
    const std::string content = kwtest::SomeBytes(100000, 8);
    // The body is built uncompressed so that the first row can cut it 1,000 bytes short, inside
    // the 100,000 bytes of content.
    const std::string whole = Body("T", "inst", "").File("f", content).bytes;
    struct Row {
        const char* name;
        std::string body;
        std::function<void()> draw;
        std::string text;
    } rows[] = {
        {"stream ends inside the content", whole.substr(0, whole.size() - 1000), [] {},
         "Data error"},
        {"out of memory after a chunk", whole, [] { throw std::bad_alloc(); }, "Out of memory"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row restores the installed file and its mode 0604 first, so the checks below see
        // only what the failing row did.
        temp.Write("inst/f", "the installed file");
        ASSERT_EQ(::chmod(temp.File("inst/f").c_str(), 0604), 0);
        ASSERT_TRUE(Open(kwtest::PackageBytes(prefix, 100000, row.body)).ok());
        std::string text;
        // A bad_alloc from the callback may leave install_package or be turned into its "Out of
        // memory" result; both count the same.
        try {
            text = carvello::install_package(row.draw).text();
        } catch (const std::bad_alloc&) {
            text = "Out of memory";
        }
        EXPECT_EQ(text, row.text);
        const auto tree = kwtest::TreeOf(temp.path() / "inst");
        // A second entry would be left over from the failed replacement; the last name is printed.
        EXPECT_EQ(tree.size(), 1u) << tree.rbegin()->first;
        // Compared inside EXPECT_TRUE so that a failure prints the size instead of 100,000 bytes.
        EXPECT_TRUE(tree.at("f") == "the installed file") << tree.at("f").size() << " bytes";
        // 0604 is owner read and write plus others read.
        EXPECT_EQ(fs::status(temp.path() / "inst/f").permissions(),
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    }
}

TEST_F(PackageTest, InstallDirectoryForms) {
    const std::string abs = temp.path().string() + "/abs";
    struct Row {
        // dir is the package's install directory, shown is install_dir after installing, and made
        // is the folder, relative to the temporary directory, that receives the file.
        std::string dir, shown, made;
    } rows[] = {
        {"A\\B", "A\\B\\", "A/B"},
        {"A\\B\\", "A\\B\\", "A/B"},
        {"\\\\A\\\\C", "\\\\A\\\\C\\", "A/C"},
        {"A/D", "A/D/", "A/D"},
        {"A\\E/F", "A\\E/F/", "A/E/F"},
        {abs + "/x\\y", abs + "/x\\y\\", "abs/x/y"},
        {abs + "//z", abs + "//z/", "abs/z"},
    };
    // Both slashes separate folders and doubled ones collapse; the appended separator repeats the
    // last one in dir, and a dir already ending in one is left alone. Leading backslashes still
    // name a folder under the current directory, while a leading '/' is absolute.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.dir);
        ASSERT_TRUE(OpenBody(Body("T", row.dir, "").File("f", "x"), 1).ok());
        ASSERT_TRUE(Install().ok());
        EXPECT_EQ(carvello::install_dir, row.shown);
        EXPECT_EQ(temp.Read(row.made + "/f"), "x");
        // Compared as the same folder on disk, not as text, since its spellings differ.
        EXPECT_TRUE(fs::equivalent(carvello::installed_path, temp.path() / row.made));
    }
}

// Type bytes 3, 200, 255 and 7 are passed over wherever they stand, including the one after the
// final Up.
TEST_F(PackageTest, UnknownTypeBytesAreSkipped) {
    ASSERT_TRUE(OpenBody(Body("T", "inst", "")
                             .Byte(3)
                             .File("a", "1")
                             .Byte(200)
                             .Byte(255)
                             .Dir("d")
                             .Byte(3)
                             .File("b", "2")
                             .Up()
                             .Byte(7),
                         2)
                    .ok());
    ASSERT_TRUE(Install().ok());
    EXPECT_EQ(kwtest::TreeOf(temp.path() / "inst"),
              (std::map<std::string, std::string>{{"a", "1"}, {"d", "<dir>"}, {"d/b", "2"}}));
}

TEST_F(PackageTest, BadNamesAndClimbingStopWithDataErrorAndWriteNothingOutside) {
    struct Row {
        const char* name;
        Body body;
    } rows[] = {
        {"file ..", Body("T", "inst", "").File("..", "x")},
        {"file .", Body("T", "inst", "").File(".", "x")},
        {"file empty", Body("T", "inst", "").File("", "x")},
        {"file slash", Body("T", "inst", "").File("../evil", "x")},
        {"file backslash", Body("T", "inst", "").File("..\\evil", "x")},
        {"file absolute", Body("T", "inst", "").File(temp.path().string() + "/evil", "x")},
        {"file nul", Body("T", "inst", "").File(std::string("evil\0x", 6), "x")},
        {"dir ..", Body("T", "inst", "").Dir("..").File("evil", "x")},
        {"dir slash", Body("T", "inst", "").Dir("a/../..").File("evil", "x")},
        {"dir empty", Body("T", "inst", "").Dir("").File("evil", "x")},
        {"up above the top", Body("T", "inst", "").Up().File("evil", "x")},
        {"up above after a folder", Body("T", "inst", "").Dir("d").Up().Up().File("evil", "x")},
        // The last byte arrives together with the end of the stream and is
        // still acted upon.
        {"last byte climbs", Body("T", "inst", "").Dir("d").Up().Up()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The total of 1 matches the one-byte content.
        ASSERT_TRUE(OpenBody(row.body, 1).ok());
        EXPECT_EQ(Install().text(), "Data error");
        // Neither a file named evil nor a folder d may appear in the temporary directory, one
        // level above inst.
        EXPECT_FALSE(fs::exists(temp.path() / "evil"));
        EXPECT_FALSE(fs::exists(temp.path() / "d"));
        // Removing inst lets the next row start from an empty folder.
        fs::remove_all(temp.path() / "inst");
    }
}

TEST_F(PackageTest, WellFormedPackageEndsOnItsFinalUp) {
    // Climbing back to the top level after the last folder ends the package cleanly, with no file
    // and a zero total.
    ASSERT_TRUE(OpenBody(Body("T", "inst", "").Dir("d").Dir("e").Up().Up(), 0).ok());
    EXPECT_TRUE(Install().ok());
    EXPECT_TRUE(fs::is_directory(temp.path() / "inst/d/e"));
}

TEST_F(PackageTest, StreamEndingInsideAnythingIsADataError) {
    Body header("Title", "inst", "run");
    // full has no closing Up, so its last field is the folder's name and the loop below never
    // reaches full itself.
    const std::string full = Body(header).File("f", "0123456789").Dir("dd").bytes;
    // Every cut after the header but before the end of the last field.
    for (size_t cut = header.bytes.size() + 1; cut < full.size(); ++cut) {
        if (cut == full.size() - 5) // between the file and the folder entry
            continue;
        SCOPED_TRACE(cut);
        Body body = header;
        body.bytes = full.substr(0, cut);
        // The total of 10 is the ten-byte content.
        ASSERT_TRUE(OpenBody(body, 10).ok());
        EXPECT_EQ(Install().text(), "Data error");
    }
    // Cuts inside the header fail on opening.
    for (size_t cut = 0; cut < header.bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        Body body = header;
        body.bytes.resize(cut);
        EXPECT_EQ(OpenBody(body).text(), "Data error");
        // A failed open leaves no package open.
        EXPECT_EQ(carvello::package_file, nullptr);
    }
}

TEST_F(PackageTest, DamagedCompressedStreamIsADataError) {
    const std::string body =
        Body("T", "inst", "").File("big", kwtest::SomeBytes(200000, 9)).Dir("d").Up().bytes;
    const std::string good = kwtest::PackageBytes(prefix, 200000, body);
    // The four bytes of the total come first; the compressed stream starts after them.
    const size_t start = prefix.size() + 4;
    struct Row {
        const char* name;
        std::string bytes;
    } rows[] = {
        {"cut in half", good.substr(0, start + (good.size() - start) / 2)},
        {"last byte missing", good.substr(0, good.size() - 1)},
        {"flipped byte", good},
    };
    // XOR with 0x55 changes one byte a third of the way into the stream.
    rows[2].bytes[start + (good.size() - start) / 3] ^= 0x55;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Damage near the start of the stream can already make the open fail.
        SetupResult opened = Open(row.bytes);
        if (!opened.ok()) {
            EXPECT_EQ(opened.text(), "Data error");
            continue;
        }
        // A damaged block is detected only at its end, after its garbage has
        // been read as entries; those may already fail to be created.
        SetupResult installed = Install();
        EXPECT_FALSE(installed.ok());
        if (installed.kind != SetupResult::CannotCreate) {
            EXPECT_EQ(installed.text(), "Data error");
        }
    }
}

TEST_F(PackageTest, OpeningFailures) {
    struct Row {
        const char* name;
        std::string bytes;
        std::string text;
    } rows[] = {
        {"nothing after the installer", prefix, "Missing data"},
        {"installer shorter than the offset", prefix.substr(0, 5), "Missing data"},
        {"part of the total only", prefix + "ab", "Data error"},
        {"not a bzip2 stream", prefix + "\x05\0\0\0this is not compressed", "Data error"},
    };
    // With nothing after the installer the data is missing; with only two of the total's four
    // bytes it is damaged.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Open(row.bytes).text(), row.text);
        EXPECT_EQ(carvello::package_file, nullptr);
    }
    // An installer file that does not exist gives its own result, distinct from missing data.
    EXPECT_EQ(carvello::open_package(temp.File("no-such-installer"), 0).text(), "Package error");
    // Header texts are paths and command lines and cannot hold a NUL.
    EXPECT_EQ(OpenBody(Body("T", std::string("inst\0zzz", 8), "")).text(), "Data error");
}

TEST_F(PackageTest, FileThatCannotBeCreatedStopsTheInstallation) {
    fs::create_directories(temp.path() / "inst/taken");
    // A folder named taken stands where the first file goes, so that file cannot be created and
    // "after" is never written.
    ASSERT_TRUE(OpenBody(Body("T", "inst", "").File("taken", "x").File("after", "y"), 2).ok());
    SetupResult r = Install();
    EXPECT_EQ(r.kind, SetupResult::CannotCreate);
    EXPECT_EQ(r.text(), "Cannot create " + (temp.path() / "inst/taken").string());
    EXPECT_EQ(kwtest::TreeOf(temp.path() / "inst"),
              (std::map<std::string, std::string>{{"taken", "<dir>"}}));

    // A folder that cannot be made stops the installation at once, also
    // when no file would have gone into it.
    temp.Write("blocked", "a file, not a folder");
    ASSERT_TRUE(OpenBody(Body("T", "blocked\\sub", "").Dir("d").Up(), 0).ok());
    // The error names blocked, the first part of the path that cannot be a folder, not
    // blocked/sub.
    EXPECT_EQ(Install().text(), "Cannot create " + (temp.path() / "blocked").string());
    temp.Write("inst/after", "a file where the folder goes");
    ASSERT_TRUE(OpenBody(Body("T", "inst", "").Dir("after").Up(), 0).ok());
    EXPECT_EQ(Install().text(), "Cannot create " + (temp.path() / "inst/after").string());
}

// Links already in the install directory are replaced, never followed, so a
// package cannot write outside it through them.
TEST_F(PackageTest, LinksInTheInstallDirectoryAreReplaced) {
    temp.Write("outside/target", "keep me");
    fs::create_directories(temp.path() / "inst");
    fs::create_symlink(temp.path() / "outside/target", temp.path() / "inst/lnk");
    // One link to a file and one to a folder, both pointing outside inst.
    fs::create_symlink(temp.path() / "outside", temp.path() / "inst/ldir");
    ASSERT_TRUE(
        OpenBody(Body("T", "inst", "").File("lnk", "new").Dir("ldir").File("f", "x").Up(), 4).ok());
    ASSERT_TRUE(Install().ok()) << Install().text();
    EXPECT_EQ(temp.Read("outside/target"), "keep me");
    EXPECT_FALSE(fs::exists(temp.path() / "outside/f"));
    EXPECT_FALSE(fs::is_symlink(temp.path() / "inst/lnk"));
    EXPECT_EQ(temp.Read("inst/lnk"), "new");
    // symlink_status does not follow links, so this proves ldir became a real folder.
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(temp.path() / "inst/ldir")));
    EXPECT_EQ(temp.Read("inst/ldir/f"), "x");
}

// Whatever stands at a file entry's path and is not a plain file of its own
// is replaced, never written through or waited on: a second name of a file
// outside would change that file, and opening a named pipe would wait for a
// reader forever.
TEST_F(PackageTest, AnythingButAPlainFileOfItsOwnAtAnEntrysPathIsReplaced) {
    temp.Write("outside/target", "keep me");
    temp.Write("inst/own", "old text, longer than the new");
    const fs::path inst = temp.path() / "inst";
    ASSERT_EQ(::chmod(temp.File("outside/target").c_str(), 0600), 0);
    // A hard link shares the outside file's content, so writing through it would change target.
    fs::create_hard_link(temp.path() / "outside/target", inst / "hard");
    ASSERT_EQ(::mkfifo((inst / "pipe").c_str(), 0644), 0);
    fs::create_symlink(temp.path() / "outside/target", inst / "soft");
    fs::create_symlink(temp.path() / "outside/none", inst / "dangling");
    const char* const names[] = {"hard", "pipe", "soft", "dangling", "own"};
    Body body("T", "inst", "");
    for (const char* name : names)
        body.File(name, "new");
    // 15 is five times the three bytes of "new".
    ASSERT_TRUE(OpenBody(body, 15).ok());
    // In a child, so that an open that never returns fails the test instead
    // of hanging it.
    EXPECT_EXIT(
        {
            ::alarm(20);
            ::_exit(Install().ok() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");

    EXPECT_EQ(temp.Read("outside/target"), "keep me");
    // The dangling link's target was not created through it.
    EXPECT_FALSE(fs::exists(temp.path() / "outside/none"));
    // What was replaced is a new file, with a new file's permissions.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    for (const char* name : names) {
        SCOPED_TRACE(name);
        struct stat st {};
        ASSERT_EQ(::lstat((inst / name).c_str(), &st), 0);
        ASSERT_TRUE(S_ISREG(st.st_mode)); // reading a pipe would wait, too
        // A single link means the hard link to target was broken, not written into.
        EXPECT_EQ(st.st_nlink, 1u);
        // Even the entry that shared the 0600 target's mode now has a new file's mode.
        EXPECT_EQ(st.st_mode & 07777, 0666 & ~mask);
        EXPECT_EQ(temp.Read("inst/" + std::string(name)), "new");
    }
}

TEST_F(PackageTest, LongTextsAndPathsNeedNoFixedBuffers) {
    // 60,000 characters, far beyond what a fixed-size text buffer would hold.
    const std::string title(60000, 't');
    std::string dir;
    for (int i = 0; i < 12; ++i)
        dir += std::string(250, char('a' + i)) + "\\";
    ASSERT_TRUE(OpenBody(Body(title, dir, "").File("f", "x"), 1).ok());
    EXPECT_EQ(carvello::package_title, title);
    ASSERT_TRUE(Install().ok());
    // dir already ends in a separator, so nothing is appended.
    EXPECT_EQ(carvello::install_dir, dir);
    // Each folder adds its 250 letters and one '/', 12 × 251 = 3,012 characters beyond the
    // temporary directory.
    EXPECT_EQ(carvello::installed_path.size(), temp.path().string().size() + 12 * 251);
    EXPECT_EQ(kwtest::TreeOf(carvello::installed_path).at("f"), "x");
}

} // namespace
