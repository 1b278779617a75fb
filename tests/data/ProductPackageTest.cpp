// The product installer as the build makes it: run unattended (see
// installer/app/main.cpp) on the offscreen platform in a temporary folder, it
// unpacks exactly the staged tree and offers to start the editor.
#include "tests/installer/PackageFixtures.h"
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

TEST(ProductPackage, InstallsTheStagedTreeAndOffersToStartTheEditor) {
    const fs::path stage = KW_STAGE_DIR;
    for (const char* part : {"kweftora", "themes", "extras", "sites", "Help/index.html"})
        EXPECT_TRUE(fs::exists(stage / part)) << part;

    kwtest::TempDir temp;
    // Answering No keeps the editor from starting after the installation.
    const std::string command = "cd '" + temp.path().string() +
                                "' && CARVELLO_UNATTENDED=no QT_QPA_PLATFORM=offscreen '" +
                                KW_SETUP_BIN + "' 2>boxes.txt >/dev/null";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(temp.Read("boxes.txt")
                  .find("Notice: `Kestrune Weftora' has beed installed at `kestrune-weftora\\'. "
                        "Do you want to run it now?\n"),
              std::string::npos)
        << temp.Read("boxes.txt");

    const fs::path installed = temp.path() / "kestrune-weftora";
    EXPECT_EQ(kwtest::TreeOf(installed), kwtest::TreeOf(stage));
    EXPECT_NE(fs::status(installed / "kweftora").permissions() & fs::perms::owner_exec,
              fs::perms::none);
}

} // namespace
