// The real programs end to end: carvello_pack makes installers from the built
// carvello, and each runs unattended (CARVELLO_UNATTENDED, see
// installer/app/main.cpp) on the offscreen platform in a temporary folder.
#include "installer/Package.h"
#include "tests/installer/PackageFixtures.h"
#include "tests/support/SmallTmpfs.h"
#include "tests/support/TempDir.h"
#include "tools/Packer.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using kwtest::Body;

namespace {

struct Outcome {
    int code;
    std::string boxes; // what the program printed, one box a line
};

// Runs `program` in the folder `where` with every question answered
// `answer`, after the shell command `before` (a limit to run under).
Outcome RunInstaller(const fs::path& where, const std::string& program,
                     const std::string& answer = "no", const std::string& before = "true") {
    const std::string command =
        "cd '" + where.string() + "' && " + before + " && CARVELLO_UNATTENDED=" + answer +
        " QT_QPA_PLATFORM=offscreen '" + program + "' 2>boxes.txt >/dev/null";
    int status = std::system(command.c_str());
    Outcome run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, {}};
    // Keep only the boxes, not the platform's own chatter.
    std::ifstream printed(where / "boxes.txt", std::ios::binary);
    const std::string all{std::istreambuf_iterator<char>(printed), {}};
    for (size_t pos = 0; pos < all.size();) {
        size_t end = all.find('\n', pos);
        std::string line = all.substr(pos, end - pos);
        if (line.rfind("Setup: ", 0) == 0 || line.rfind("Notice: ", 0) == 0)
            run.boxes += line + "\n";
        pos = end == std::string::npos ? all.size() : end + 1;
    }
    return run;
}

Outcome RunInstaller(const kwtest::TempDir& dir, const std::string& program,
                     const std::string& answer = "no", const std::string& before = "true") {
    return RunInstaller(dir.path(), program, answer, before);
}

// A tree's names with the size and a hash of each file, compared instead of
// the contents so that a failure shows what differs in a few lines.
std::map<std::string, std::string> Digest(const std::map<std::string, std::string>& tree) {
    std::map<std::string, std::string> digest;
    for (const auto& [name, content] : tree)
        digest[name] = std::to_string(content.size()) + " bytes, hash " +
                       std::to_string(std::hash<std::string>{}(content));
    return digest;
}

// The built installer with its offset set to its size and `tail` after it.
std::string InstallerWith(const kwtest::TempDir& dir, const std::string& tail) {
    std::string program, path = dir.File("setup");
    std::ifstream in(CARVELLO_BIN, std::ios::binary);
    program.assign(std::istreambuf_iterator<char>(in), {});
    carvello_pack::PatchPayloadOffset(program, static_cast<uint32_t>(program.size()));
    dir.Write("setup", program + tail);
    fs::permissions(path, fs::perms::owner_all);
    return path;
}

TEST(CarvelloBinary, PackedTreeInstallsAndOffersTheRunCommand) {
    kwtest::TempDir temp;
    temp.Write("src/carvello-test.exe", kwtest::SomeBytes(70000, 1));
    temp.Write("src/themes/plain/template.html", "<html>\r\n");
    temp.Write("src/themes/plain/empty.txt", "");
    temp.Write("src/help/index.html", kwtest::SomeBytes(32768, 2));
    const std::string command = "'" + std::string(PACK_BIN) + "' '" + CARVELLO_BIN + "' '" +
                                temp.File("src") + "' 'Product 1.0' 'Kestrune\\Product' " +
                                "'echo ran > ran.txt' '" + temp.File("setup") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);

    Outcome run = RunInstaller(temp, temp.File("setup"), "yes");
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.boxes, "Notice: `Product 1.0' has beed installed at `Kestrune\\Product\\'. "
                         "Do you want to run it now?\n");
    const fs::path installed = temp.path() / "Kestrune/Product";
    const fs::path ran = installed / "ran.txt";
    for (int i = 0; i < 100 && !fs::exists(ran); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(fs::exists(ran));
    fs::remove(ran);
    EXPECT_EQ(kwtest::TreeOf(installed), kwtest::TreeOf(temp.path() / "src"));
}

// The run command starts in the installed folder, named by its exact bytes,
// and is given to the shell as its bytes, whatever the names of the folder
// the installer was started in and of the install directory hold.
TEST(CarvelloBinary, RunCommandStartsInTheInstalledFolderWhateverBytesItsNameHolds) {
    const std::string latin1 = "Gr\xFC\xDF\x65"; // Grüße in Latin-1
    struct Row {
        const char* name;
        std::string start;      // below the temporary folder
        std::string installDir; // as the package gives it
        std::string installed;  // below the start folder
        std::string written;    // the file the command writes there
    } rows[] = {
        {"start folder in Latin-1", latin1, "inst", "inst", "here.txt"},
        {"install directory in Latin-1", "plain", latin1 + "\\sub", latin1 + "/sub", "here.txt"},
        {"the command naming a file in Latin-1", "plain", "inst", "inst", "caf\xE9.txt"},
        {"both, and the command naming a file in Latin-1", latin1 + " 2", "Caf\xE9", "Caf\xE9",
         "caf\xE9.txt"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        kwtest::TempDir temp;
        const fs::path start = temp.path() / row.start;
        fs::create_directories(start);
        const std::string body =
            Body("T", row.installDir, "echo \"$PWD\" > '" + row.written + "'").File("f", "x").bytes;
        Outcome run =
            RunInstaller(start, InstallerWith(temp, kwtest::PackageBytes("", 1, body)), "yes");
        EXPECT_EQ(run.code, 0);
        EXPECT_EQ(run.boxes, "Notice: `T' has beed installed at `" + row.installDir +
                                 "\\'. Do you want to run it now?\n");
        const fs::path installed = start / row.installed;
        EXPECT_EQ(kwtest::LineWrittenTo(installed / row.written),
                  fs::canonical(installed).string() + "\n");
    }
}

TEST(CarvelloBinary, HandMadePackages) {
    const std::string good = kwtest::PackageBytes(
        "", 2,
        Body("T", "inst", "").Byte(3).File("a", "1").Byte(9).Dir("d").File("b", "2").Up().bytes);
    std::string corrupted = good;
    corrupted[corrupted.size() / 2] ^= 0x5A;
    struct Row {
        const char* name;
        std::string tail;
        int code;
        std::string boxes;
    } rows[] = {
        {"type bytes of 3 and more", good, 0, "Notice: `T' has beed installed at `inst\\'\n"},
        {"nothing after the installer", "", 1, "Setup: Missing data\n"},
        {"traversal name",
         kwtest::PackageBytes("", 1, Body("T", "inst", "").File("../evil", "x").bytes), 1,
         "Setup: Data error\n"},
        {"up above the top",
         kwtest::PackageBytes("", 1, Body("T", "inst", "").Up().File("evil", "x").bytes), 1,
         "Setup: Data error\n"},
        {"truncated stream", good.substr(0, good.size() - 8), 1, "Setup: Data error\n"},
        {"corrupted stream", corrupted, 1, "Setup: Data error\n"},
    };
    {
        // The program as built, never packed: its offset is still 0.
        kwtest::TempDir temp;
        Outcome run = RunInstaller(temp, CARVELLO_BIN);
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(run.boxes, "Setup: Missing data\n");
    }
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        kwtest::TempDir temp;
        Outcome run = RunInstaller(temp, InstallerWith(temp, row.tail));
        EXPECT_EQ(run.code, row.code);
        EXPECT_EQ(run.boxes, row.boxes);
        EXPECT_FALSE(fs::exists(temp.path() / "evil"));
        if (row.code == 0) {
            EXPECT_EQ(
                kwtest::TreeOf(temp.path() / "inst"),
                (std::map<std::string, std::string>{{"a", "1"}, {"d", "<dir>"}, {"d/b", "2"}}));
        }
    }
}

// A disk that cannot hold the installation (no space, no inode), and the
// file size limit, which would otherwise end the program by a signal: a
// "Cannot create" box naming what could not be made, exit code 1, and no
// part of the file left behind.
TEST(CarvelloBinary, FullDiskOrFileSizeLimit) {
    auto package = [](const std::string& dir) {
        return kwtest::PackageBytes(
            "", 70000, Body("T", dir, "").File("big", kwtest::SomeBytes(70000, 3)).bytes);
    };
    {
        SCOPED_TRACE("file size limit");
        kwtest::TempDir temp;
        Outcome run =
            RunInstaller(temp, InstallerWith(temp, package("inst")), "no", "ulimit -f 16");
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(run.boxes, "Setup: Cannot create " + temp.File("inst/big") + "\n");
        EXPECT_TRUE(fs::is_empty(temp.path() / "inst"));
    }
    for (const kwtest::Shortage& shortage : kwtest::kShortages) {
        SCOPED_TRACE(shortage.name);
        kwtest::SmallTmpfs disk;
        if (!disk.Mounted())
            GTEST_SKIP() << disk.WhyNot();
        disk.UseUp(shortage);
        kwtest::TempDir temp;
        Outcome run = RunInstaller(temp, InstallerWith(temp, package(disk.File("inst"))));
        EXPECT_EQ(run.code, 1);
        // With no inode the folder cannot be made, else the file.
        const std::string made = shortage.inodes ? disk.File("inst") : disk.File("inst/big");
        EXPECT_EQ(run.boxes, "Setup: Cannot create " + made + "\n");
        if (!shortage.inodes) {
            EXPECT_TRUE(disk.Names(disk.path() / "inst").empty());
        }
    }
}

// An upgrade that cannot be completed, on a full disk or past the file size
// limit, stops at the first file that does not fit and leaves every installed
// file as it was: content, mode, and no stray temporary beside it. With room,
// the same package replaces them all.
TEST(CarvelloBinary, FailedUpgradeLeavesTheInstalledFilesAsTheyWere) {
    // A program of `size` bytes and a text, both differing with `version`.
    auto tree = [](size_t size, unsigned version) {
        const std::string elf("\x7f"
                              "ELF\x02\x01",
                              6);
        return std::map<std::string, std::string>{
            {"kweftora", elf + kwtest::SomeBytes(size - elf.size(), version)},
            {"readme.txt", "version " + std::to_string(version)}};
    };
    auto package = [](const fs::path& dir, const std::map<std::string, std::string>& files) {
        Body body("T", dir.string(), "");
        for (const auto& [name, content] : files)
            body.File(name, content);
        return kwtest::PackageBytes("", 1, body.bytes);
    };
    struct Row {
        std::string name;
        kwtest::Shortage shortage;
        std::string before;
    };
    std::vector<Row> rows = {{"file size limit", {"", false, false}, "ulimit -f 100"}};
    for (const kwtest::Shortage& shortage : kwtest::kShortages)
        rows.push_back({shortage.name, shortage, "true"});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        kwtest::SmallTmpfs disk;
        if (!disk.Mounted())
            GTEST_SKIP() << disk.WhyNot();
        const fs::path inst = disk.path() / "inst";
        kwtest::TempDir temp;
        const auto installed = tree(100000, 1);
        ASSERT_EQ(RunInstaller(temp, InstallerWith(temp, package(inst, installed))).code, 0);
        ASSERT_EQ(Digest(kwtest::TreeOf(inst)), Digest(installed));
        const fs::perms program = fs::status(inst / "kweftora").permissions();

        disk.UseUp(row.shortage);
        // The new program is larger than what is left, and than the limit.
        const auto newer = tree(150000, 2);
        const std::string upgrade = InstallerWith(temp, package(inst, newer));
        Outcome run = RunInstaller(temp, upgrade, "no", row.before);
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(run.boxes, "Setup: Cannot create " + (inst / "kweftora").string() + "\n");
        EXPECT_EQ(Digest(kwtest::TreeOf(inst)), Digest(installed));
        EXPECT_EQ(fs::status(inst / "kweftora").permissions(), program);

        disk.FreeFillers();
        EXPECT_EQ(RunInstaller(temp, upgrade).code, 0);
        EXPECT_EQ(Digest(kwtest::TreeOf(inst)), Digest(newer));
        EXPECT_EQ(fs::status(inst / "kweftora").permissions(), program);
    }
}

} // namespace
