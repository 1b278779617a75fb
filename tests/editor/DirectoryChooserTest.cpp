// The folder chooser without its window: path pieces, the drive of a folder,
// the list of sub-folders, moving up and down, and new folders.
#include "editor/DirectoryChooser.h"

#include "platform/Prompts.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

using Names = std::vector<std::string>;

// Adds the "/" that the chooser's CurrentDir always ends with.
std::string Slashed(const fs::path& p) {
    return p.string() + "/";
}

} // namespace

// Only "/" splits, and empty pieces are kept: a leading "/" gives a leading "", and "/" alone
// gives two. A backslash stays inside its piece.
TEST(SplitPath, PiecesBetweenDelimiters) {
    struct Row {
        const char* path;
        StringArray pieces;
    } rows[] = {
        {"/home/a/b", {"", "home", "a", "b"}}, {"Sites", {"Sites"}}, {"", {""}},
        {"a//b/", {"a", "", "b", ""}},         {"/", {"", ""}},      {"a\\b", {"a\\b"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(SplitPath(row.path), row.pieces);
    }
}

// The longest mount point wins, but only on whole path parts. "/homework/" falls back to "/"
// (index 0), while "/home" without a trailing slash matches index 1. "/media/usb2/" gets "/media"
// (index 3). A path not starting with "/" gives -1.
TEST(DriveIndexFor, TheLongestMountPointHoldingTheFolder) {
    const std::vector<std::string> drives = {"/", "/home", "/media/usb/", "/media"};
    struct Row {
        const char* dir;
        int drive;
    } rows[] = {
        {"/", 0},
        {"/etc/", 0},
        {"/home/", 1},
        {"/home", 1},
        {"/home/u/Sites/", 1},
        {"/homework/", 0},
        {"/media/usb/x/", 2},
        {"/media/usb2/", 3},
        {"C:/Sites/", -1},
        {"", -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.dir);
        EXPECT_EQ(DriveIndexFor(drives, row.dir), row.drive);
    }
    // With no "/" mount point, "/etc/" has no drive.
    EXPECT_EQ(DriveIndexFor({"/home"}, "/etc/"), -1);
}

TEST(DirectoryChooser, ListsVisibleSubFoldersAndTheParent) {
    kwtest::TempDir dir;
    dir.Write("b/x", "");
    dir.Write("a/x", "");
    dir.Write(".hidden/x", "");
    dir.Write("file.txt", "");
    // This folder's name holds a backslash, and it is left out of the list, as are the hidden
    // folder and the file. The symlink to a folder is listed, and ".." comes first, followed by
    // the sorted names.
    dir.Write("back\\slash/x", "");
    fs::create_directory_symlink(dir.path() / "a", dir.path() / "link");

    TDirectoryChooser chooser;
    chooser.SetDirectory(dir.path().string());
    EXPECT_EQ(chooser.CurrentDir(), Slashed(dir.path()));
    // PathText omits the trailing "/" that CurrentDir carries.
    EXPECT_EQ(chooser.PathText(), dir.path().string());
    EXPECT_EQ(chooser.Entries(), (Names{"..", "a", "b", "link"}));

    // A folder that cannot be read is shown with nothing in it, not even "..".
    chooser.SetDirectory(Slashed(dir.path() / "missing"));
    EXPECT_EQ(chooser.CurrentDir(), Slashed(dir.path() / "missing"));
    EXPECT_TRUE(chooser.Entries().empty());
}

TEST(DirectoryChooser, TheRootHasNoParentEntry) {
    TDirectoryChooser chooser;
    chooser.SetDirectory("/");
    EXPECT_EQ(chooser.PathText(), "/");
    ASSERT_FALSE(chooser.Entries().empty());
    EXPECT_EQ(std::count(chooser.Entries().begin(), chooser.Entries().end(), ".."), 0);
    // At "/", Enter("..") returns false and the folder stays the same.
    EXPECT_FALSE(chooser.Enter(".."));
    EXPECT_EQ(chooser.CurrentDir(), "/");
}

TEST(DirectoryChooser, EntersSubFoldersAndGoesUpToTheRoot) {
    kwtest::TempDir dir;
    dir.Write("Sites/a/x", "");
    TDirectoryChooser chooser;
    chooser.SetDirectory(Slashed(dir.path() / "Sites"));
    ASSERT_TRUE(chooser.Enter("a"));
    EXPECT_EQ(chooser.CurrentDir(), Slashed(dir.path() / "Sites" / "a"));
    EXPECT_EQ(chooser.Entries(), Names{".."});
    ASSERT_TRUE(chooser.Enter(".."));
    EXPECT_EQ(chooser.CurrentDir(), Slashed(dir.path() / "Sites"));
    ASSERT_TRUE(chooser.Enter(".."));
    EXPECT_EQ(chooser.CurrentDir(), Slashed(dir.path()));

    chooser.SetDirectory("/tmp");
    ASSERT_TRUE(chooser.Enter(".."));
    EXPECT_EQ(chooser.CurrentDir(), "/");
    EXPECT_EQ(chooser.PathText(), "/");

    // A path without a leading "/" goes up as far as its first part.
    chooser.SetDirectory("C:/Sites");
    ASSERT_TRUE(chooser.Enter(".."));
    EXPECT_EQ(chooser.CurrentDir(), "C:/");
    EXPECT_FALSE(chooser.Enter(".."));
}

TEST(DirectoryChooser, StartsAtTheInitialFolderOrTheDocuments) {
    struct Row {
        const char* name;
        const char* initial;
        const char* documents;
        const char* shown;
    } rows[] = {
        {"initial without delimiter", "/srv/web", "\\home\\u\\Documents", "/srv/web/"},
        {"initial with delimiter", "/srv/web/", "", "/srv/web/"},
        {"initial in the program's form", "\\srv\\web\\", "", "/srv/web/"},
        {"documents", "", "\\home\\u\\Documents", "/home/u/Documents/"},
        {"no documents folder", "", "", "/"},
    };
    // A given initial folder wins over the documents folder. Backslashes become "/", and a
    // trailing "/" is added. With both empty, the chooser starts at "/".
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TDirectoryChooser chooser;
        chooser.Start(row.initial, row.documents);
        EXPECT_EQ(chooser.CurrentDir(), row.shown);
    }

    TDirectoryChooser chooser;
    chooser.SetDirectory("/srv/");
    // An empty documents path leaves the current folder as it was.
    chooser.GoToDocuments("");
    EXPECT_EQ(chooser.CurrentDir(), "/srv/");
}

TEST(DirectoryChooser, NewDirectoryIsTrimmedCreatedAndListed) {
    kwtest::TempDir dir;
    dir.Write("Sites/old/x", "");
    const std::string sites = Slashed(dir.path() / "Sites");
    TDirectoryChooser chooser;
    chooser.SetDirectory(sites);

    kw::ScriptedPrompts prompts;
    // Spaces and tabs are trimmed from both ends before the folder is created in the current
    // folder. The list is then refilled and sorted, and the current folder stays where it was.
    prompts.QueueInput(true, " \tnew  ");
    EXPECT_TRUE(chooser.NewDirectory(prompts));
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].kind, kw::ScriptedPrompts::Shown::Input);
    EXPECT_EQ(prompts.shown[0].caption, "Create new directory");
    EXPECT_EQ(prompts.shown[0].text, "Enter new directory's name");
    EXPECT_TRUE(fs::is_directory(dir.path() / "Sites" / "new"));
    EXPECT_EQ(chooser.CurrentDir(), sites);
    EXPECT_EQ(chooser.Entries(), (Names{"..", "new", "old"}));

    prompts.QueueInput(true, "new");
    // Creating an existing name reports "Cannot create" with the full path.
    chooser.NewDirectory(prompts);
    EXPECT_EQ(prompts.Messages(), Names{"Cannot create " + sites + "new"});
    EXPECT_EQ(chooser.CurrentDir(), sites);
}

TEST(DirectoryChooser, CancelOrBlanksDoNothing) {
    kwtest::TempDir dir;
    dir.Write("Sites/old/x", "");
    const std::string sites = Slashed(dir.path() / "Sites");
    TDirectoryChooser chooser;
    chooser.SetDirectory(sites);
    // Made behind the chooser's back: only a refill would list it.
    fs::create_directory(dir.path() / "Sites" / "later");

    kw::ScriptedPrompts prompts;
    // Cancel, and a name that is only whitespace (CR and LF included), both return false without a
    // message. The list is not refilled, so "later" stays unlisted.
    prompts.QueueInput(false, "ignored");
    prompts.QueueInput(true, " \t\r\n ");
    EXPECT_FALSE(chooser.NewDirectory(prompts));
    EXPECT_FALSE(chooser.NewDirectory(prompts));
    EXPECT_TRUE(prompts.Messages().empty());
    EXPECT_EQ(chooser.Entries(), (Names{"..", "old"}));
    EXPECT_FALSE(fs::exists(dir.path() / "Sites" / "ignored"));
}

TEST(DirectoryChooser, NewDirectoryFailuresAreReported) {
    kwtest::TempDir dir;
    const std::string base = Slashed(dir.path());
    // base plus this name makes 256 characters. Dropping one character, as at the end of the test,
    // gives exactly 255.
    const std::string tooLong(256 - base.size(), 'n');
    struct Row {
        const char* name;
        std::string typed;
    } rows[] = {
        {"folder on the way missing", "missing/new"},
        {"path over 255 characters", tooLong},
        {"a name no list could show", "a\\b"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TDirectoryChooser chooser;
        chooser.SetDirectory(base);
        kw::ScriptedPrompts prompts;
        prompts.QueueInput(true, row.typed);
        chooser.NewDirectory(prompts);
        EXPECT_EQ(prompts.Messages(), Names{"Cannot create " + base + row.typed});
        EXPECT_EQ(chooser.CurrentDir(), base);
        // In every failing case the typed path must not exist afterwards.
        EXPECT_FALSE(fs::exists(dir.path() / row.typed));
    }
    // A name that makes the path exactly 255 characters long still works.
    TDirectoryChooser chooser;
    chooser.SetDirectory(base);
    kw::ScriptedPrompts prompts;
    prompts.QueueInput(true, tooLong.substr(1));
    chooser.NewDirectory(prompts);
    EXPECT_TRUE(prompts.Messages().empty());
    EXPECT_TRUE(fs::is_directory(dir.path() / tooLong.substr(1)));
}

// The 255 limit counts characters: a well-formed UTF-8 sequence is one, and
// so is each byte outside one. Names beyond ASCII reach it only as a path of
// several folders, since one name holds at most 255 bytes.
TEST(DirectoryChooser, NewDirectoryLimitCountsCharactersNotBytes) {
    kwtest::TempDir dir;
    const std::string base = Slashed(dir.path());
    // Folders of `unit` repeated, below `base`, until `total` characters are
    // left for the last name, which is `unit` as many times as that.
    auto deep = [&](const std::string& folder, const std::string& unit, size_t unitChars,
                    size_t total) {
        // Nested folders are added while more than 60 characters remain. Each folder name is 40 /
        // unitChars units, so for the 1-character units a level adds 40 + folder.size() + 1 = 42
        // characters. The last name then gets (total - count) / unitChars units, padded with "x"
        // for any remainder, so shown plus last counts exactly `total` characters.
        std::string shown = base, last;
        size_t count = base.size(); // ASCII
        const size_t units = 40 / unitChars;
        while (total - count > 60) {
            std::string name;
            for (size_t i = 0; i < units; ++i)
                name += unit;
            shown += folder + name + "/";
            count += units * unitChars + folder.size() + 1;
        }
        for (size_t left = total - count; left >= unitChars; left -= unitChars)
            last += unit;
        for (size_t left = (total - count) % unitChars; left > 0; --left)
            last += "x";
        return std::pair{shown, last};
    };
    const std::string cjk = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE3\x83\x95\xE3\x82"
                            "\xA9\xE3\x83\xAB\xE3\x83\x80\xE5\x90\x8D"; // 9 characters
    std::string nine = base;
    for (int i = 0; i < 9; ++i)
        nine += cjk + "/";
    const std::pair<std::string, std::string> cjkPath{
        nine, "\xE3\x82\xA6\xE3\x82\xA7\xE3\x83\x96\xE3\x82\xB5\xE3\x82\xA4\xE3\x83\x88"};
    struct Row {
        const char* name;
        std::pair<std::string, std::string> path; // the shown folder and the name typed
        bool created;
    } rows[] = {
        {"nine CJK folders deep", cjkPath, true},
        {"255 characters of two bytes", deep("a", "\xC3\xA9", 1, 255), true},
        {"256 characters of two bytes", deep("b", "\xC3\xA9", 1, 256), false},
        {"255 characters of four bytes", deep("c", "\xF0\x9F\x98\x80", 1, 255), true},
        {"256 characters of four bytes", deep("d", "\xF0\x9F\x98\x80", 1, 256), false},
        // A stray continuation byte is one character, each byte of a cut
        // sequence one: four characters in five bytes.
        {"255 characters, bytes outside sequences", deep("e", "\xBF\xE6\x97\xC3\xA9", 4, 255),
         true},
        {"256 characters, bytes outside sequences", deep("f", "\xBF\xE6\x97\xC3\xA9", 4, 256),
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto& [shown, typed] = row.path;
        // Every row is over 255 bytes, so a row that is created shows that the limit counts
        // characters, not bytes.
        ASSERT_GT((shown + typed).size(), 255u);
        fs::create_directories(shown);
        TDirectoryChooser chooser;
        chooser.SetDirectory(shown);
        kw::ScriptedPrompts prompts;
        prompts.QueueInput(true, typed);
        // NewDirectory returns true once a name is confirmed, even when creation then fails and is
        // reported.
        EXPECT_TRUE(chooser.NewDirectory(prompts));
        EXPECT_EQ(chooser.CurrentDir(), shown);
        EXPECT_EQ(fs::is_directory(shown + typed), row.created);
        if (row.created) {
            EXPECT_TRUE(prompts.Messages().empty());
            // A created folder appears exactly once in the refilled list.
            EXPECT_EQ(std::count(chooser.Entries().begin(), chooser.Entries().end(), typed), 1);
        } else {
            EXPECT_EQ(prompts.Messages(), Names{"Cannot create " + shown + typed});
        }
    }
}
