// Starting a command in the background in a given folder.
#include "platform/Process.h"

#include "tests/support/TempDir.h"

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>

namespace fs = std::filesystem;

TEST(StartDetached, RunsTheCommandInTheFolderNamedByItsBytesAndKeepsNoChild) {
    kwtest::TempDir temp(true);
    const fs::path folder = temp.path() / "Gr\xFC\xDF\x65"; // Grüße in Latin-1
    fs::create_directory(folder);
    // Both the folder and the file the command names are not UTF-8.
    ASSERT_TRUE(kw::StartDetached("echo \"$PWD\" > 'caf\xE9.txt'", folder.string()));
    EXPECT_EQ(kwtest::LineWrittenTo(folder / "caf\xE9.txt"), fs::canonical(folder).string() + "\n");
    // The command belongs to no one here: nothing is left to wait for.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);

    // A folder that is not there runs nothing, not here either.
    ASSERT_TRUE(kw::StartDetached("echo ran > ran.txt", (temp.path() / "missing").string()));
    ASSERT_TRUE(kw::StartDetached("echo done > done.txt", temp.path().string()));
    EXPECT_EQ(kwtest::LineWrittenTo(temp.path() / "done.txt"), "done\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(fs::exists(temp.path() / "ran.txt"));
    EXPECT_FALSE(fs::exists(temp.path() / "missing"));
}
