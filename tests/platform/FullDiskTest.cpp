// Saves and copies that the system fails: on a small tmpfs with no space or no
// inode left, and past the file size limit. Each fails with an error and
// leaves the old file as it was and no new file beside it.
#include "platform/FileSystem.h"
#include "tests/support/SmallTmpfs.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A site file of the size one was lost at, and a longer new text, so that
// the new one needs room the old one does not free.
const std::string kOld = std::string(2671, 'o');
const std::string kNew = std::string(5000, 'N');

void Put(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// "old", "new", or what else the file holds, short enough for a message.
std::string Held(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(f), {});
    if (bytes == kOld)
        return "old";
    if (bytes == kNew)
        return "new";
    return std::to_string(bytes.size()) + " other bytes";
}

// Runs `body` in a child process and gives its exit code, or -signal when a
// signal ended it.
int InChild(const std::function<int()>& body) {
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        int code = 99;
        try {
            code = body();
        } catch (...) {
        }
        std::fflush(nullptr);
        ::_exit(code);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

TEST(FullDisk, ReplacingAFileFailsAndKeepsTheOldOne) {
    for (const kwtest::Shortage& shortage : kwtest::kShortages) {
        SCOPED_TRACE(shortage.name);
        kwtest::SmallTmpfs disk;
        if (!disk.Mounted())
            GTEST_SKIP() << disk.WhyNot();
        const std::string site = disk.File("site.weftorasite");
        Put(site, kOld);
        disk.UseUp(shortage);

        try {
            static_cast<void>(kw::WriteFileReplacing(site, kNew));
            ADD_FAILURE() << "no error";
        } catch (const kw::IoError& e) {
            EXPECT_EQ(e.fileName(), site);
            EXPECT_NE(std::string(e.what()).find(std::strerror(ENOSPC)), std::string::npos)
                << e.what();
        }
        EXPECT_EQ(Held(site), "old");
        // A new file is no file at all.
        EXPECT_THROW(static_cast<void>(kw::WriteFileReplacing(disk.File("new.txt"), kNew)),
                     kw::IoError);
        EXPECT_EQ(disk.Names(disk.path()), std::vector<std::string>{"site.weftorasite"});

        // With room again the same save goes through.
        disk.FreeFillers();
        ASSERT_TRUE(kw::WriteFileReplacing(site, kNew));
        EXPECT_EQ(Held(site), "new");
    }
}

TEST(FullDisk, CopyingAFileFailsAndKeepsTheOldOne) {
    kwtest::TempDir source;
    source.Write("style.css", kNew);
    for (const kwtest::Shortage& shortage : kwtest::kShortages) {
        SCOPED_TRACE(shortage.name);
        kwtest::SmallTmpfs disk;
        if (!disk.Mounted())
            GTEST_SKIP() << disk.WhyNot();
        const std::string target = disk.File("style.css");
        Put(target, kOld);
        disk.UseUp(shortage);
        EXPECT_THROW(static_cast<void>(kw::CopyFileBlocks(source.File("style.css"), target, 16385)),
                     kw::IoError);
        EXPECT_EQ(Held(target), "old");
        EXPECT_EQ(disk.Names(disk.path()), std::vector<std::string>{"style.css"});
    }
}

// Where the folder takes no new file (not writable, or another user's file in
// a shared sticky folder) the file is rewritten in place; a full disk must
// still leave it whole. Run as another user, since root may write anywhere.
// `save` writes kNew to the target as that user (0 saved, 1 IoError, 2 false);
// "source.css" on the disk holds kNew for a copy.
void RewriteInPlace(
    const std::function<int(const kwtest::SmallTmpfs& disk, const std::string& target)>& save) {
    constexpr uid_t kUser = 65534, kOther = 65533;
    struct Row {
        const char* name;
        mode_t folderMode;
        uid_t fileOwner;
        bool full;
        int code; // 0 saved, 1 IoError, 2 false
        const char* after;
    } rows[] = {
        {"folder not writable", 0755, kUser, false, 0, "new"},
        {"folder not writable, disk full", 0755, kUser, true, 1, "old"},
        {"sticky shared folder", 01777, kOther, false, 0, "new"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        kwtest::SmallTmpfs disk;
        if (!disk.Mounted())
            GTEST_SKIP() << disk.WhyNot();
        const fs::path shared = disk.path() / "shared";
        ASSERT_EQ(::mkdir(shared.c_str(), row.folderMode), 0);
        ASSERT_EQ(::chmod(shared.c_str(), row.folderMode), 0);
        const std::string site = (shared / "site.weftorasite").string();
        Put(site, kOld);
        ASSERT_EQ(::chown(site.c_str(), row.fileOwner, row.fileOwner), 0);
        ASSERT_EQ(::chmod(site.c_str(), 0666), 0);
        Put(disk.File("source.css"), kNew);
        if (row.full)
            disk.UseUpSpace();

        const int code = InChild([&] {
            if (::setgid(kUser) != 0 || ::setuid(kUser) != 0)
                return 98;
            try {
                return save(disk, site);
            } catch (const kw::IoError&) {
                return 1;
            }
        });
        EXPECT_EQ(code, row.code);
        EXPECT_EQ(Held(site), row.after);
        EXPECT_EQ(disk.Names(shared), std::vector<std::string>{"site.weftorasite"});
    }
}

TEST(FullDisk, RewritingInPlaceClaimsItsRoomFirst) {
    RewriteInPlace([](const kwtest::SmallTmpfs&, const std::string& target) {
        return kw::WriteFileReplacing(target, kNew) ? 0 : 2;
    });
}

// A copy rewritten in place after the companion file was written and
// refused its name reads the source again from its start.
TEST(FullDisk, CopyingInPlaceClaimsItsRoomFirstAndCopiesEveryByte) {
    RewriteInPlace([](const kwtest::SmallTmpfs& disk, const std::string& target) {
        return kw::CopyFileBlocks(disk.File("source.css"), target, 1000) == kw::CopyResult::Copied
                   ? 0
                   : 2;
    });
}

// With the signal ignored, as both programs do at start-up, the file size
// limit is a write error like a full disk, not the end of the program.
TEST(FileSizeLimit, IsAWriteErrorOnceTheSignalIsIgnored) {
    kwtest::TempDir dir;
    const std::string site = dir.File("site.weftorasite");
    const std::string css = dir.File("style.css");
    dir.Write("site.weftorasite", kOld);
    dir.Write("style.css", kOld);
    dir.Write("source.css", kNew);

    const int code = InChild([&] {
        kw::IgnoreFileSizeLimitSignal();
        const rlimit limit{4096, 4096};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 98;
        int failures = 0;
        try {
            static_cast<void>(kw::WriteFileReplacing(site, kNew));
        } catch (const kw::IoError& e) {
            failures += std::string(e.what()).find(std::strerror(EFBIG)) != std::string::npos;
        }
        try {
            static_cast<void>(kw::CopyFileBlocks(dir.File("source.css"), css, 1000));
        } catch (const kw::IoError& e) {
            failures += std::string(e.what()).find(std::strerror(EFBIG)) != std::string::npos;
        }
        return failures == 2 ? 0 : 1;
    });
    EXPECT_EQ(code, 0) << (code < 0 ? strsignal(-code) : "");
    EXPECT_EQ(Held(site), "old");
    EXPECT_EQ(Held(css), "old");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"site.weftorasite", "source.css", "style.css"}));
}

} // namespace
