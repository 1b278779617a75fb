// The main window's file, page and site commands, driven through their menu
// items with scripted prompts and file dialogs.
#include "catalogue/ExtrasCatalogue.h"
#include "editor/SiteFile.h"
#include "editor/forms/TMain.h"
#include "platform/FileSystem.h"
#include "platform/Prompts.h"
#include "platform/qt/ListBox.h"
#include "platform/qt/QtText.h"
#include "tests/editor/forms/ShownMainWindow.h"
#include "tests/support/SmallTmpfs.h"
#include "tests/support/TempDir.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <random>

namespace {

using Shown = kw::ScriptedPrompts::Shown;

// A two-page site in the store's text form, with CRLF line ends: Sub; blocks closed by End, and
// entries written as Name "value";. The Open test expects Home's escaped line break to read back
// as a real CR LF ("home\r\ncode"). The round-trip test expects Save to write these exact bytes
// back, so this text must also stay in the writer's own entry order and spacing.
const char* const kGarden =
    "Sub;#root# \"\";\r\n"
    "Sub;Pages \"\";\r\n"
    "Sub;Page0 \"Home\";\r\nCode \"home\\r\\ncode\";\r\nID \"0001\";\r\nEnd\r\n"
    "Sub;Page1 \"Roses\";\r\nCode \"roses\";\r\nID \"0002\";\r\nEnd\r\n"
    "End\r\n"
    "Title \"Garden\";\r\n"
    "BottomLine \"bye\";\r\n"
    "Sub;Theme \"Blue\";\r\n"
    "Files \"\";\r\nFilesDir \"\";\r\nTemplate \"<t>\";\r\n"
    "MenuItem \"<m>\";\r\nMenuItemActive \"<a>\";\r\n"
    "End\r\n"
    "LastBuildDir \"out\";\r\n"
    "Extras \"\";\r\n"
    "End\r\n";

// Each test drives the window through QActions looked up by object name. Prompts are answered from
// replies queued on `prompts`, and prompts.shown records every prompt in the order it appeared.
class SiteCommandsTest : public kwtest::ShownMainWindow {
protected:
    void SetUp() override {
        ShownMainWindow::SetUp();
        // Clearing after the base setup means the counts and indexes the tests check into
        // prompts.shown cover only the prompts the test itself caused.
        prompts.shown.clear();
    }

    void Run(const char* action) {
        // The action is found among the window's children by object name and triggered
        // synchronously, as a menu click would be. Inside this void helper, ASSERT_NE returns from
        // Run only, so a wrong name fails with the name printed while the test body carries on.
        QAction* a = w->findChild<QAction*>(QString::fromLatin1(action));
        ASSERT_NE(a, nullptr) << action;
        a->trigger();
    }
    void Type(const QString& text) {
        // Focus and select-all come first, so the typed text replaces the whole code area through
        // real key events. That text reaches the page only when some command commits the code
        // area.
        code->setFocus();
        code->selectAll();
        QTest::keyClicks(code, text);
    }
    // A site of `titles`, nothing selected, as after Open without pages.
    void Pages(std::initializer_list<const char*> titles) {
        // Pages are appended to whatever the site already holds. Each page's code is set to the
        // title plus " code" (e.g. "B code"), which lets the tests tell a page's stored code apart
        // from text typed into the code area.
        for (const char* title : titles) {
            w->AddNewPage();
            w->Site.Pages.back().Title = title;
            w->Site.Pages.back().Code = std::string(title) + " code";
        }
        // The titles were set on the model after AddNewPage, so the list is rebuilt to show them.
        w->RefreshPageList();
    }
    // Titles reads the model's page order and Items reads the list widget; comparing the two
    // checks that the list mirrors the model.
    std::vector<std::string> Titles() const {
        std::vector<std::string> titles;
        for (const TPage& page : w->Site.Pages)
            titles.push_back(page.Title);
        return titles;
    }
    std::vector<std::string> Items() const {
        std::vector<std::string> items;
        for (int i = 0; i < list->Count(); ++i)
            items.push_back(list->Item(i));
        return items;
    }
};

TEST_F(SiteCommandsTest, OpenReadsTheSiteAndShowsItsFirstPage) {
    const std::string file = dir.File("garden.weftorasite");
    dir.Write("garden.weftorasite", kGarden);
    // An existing page with uncommitted typing shows that Open replaces both the pages and the
    // code area.
    Pages({"Old"});
    list->SetItemIndex(0);
    Type(QStringLiteral("never committed"));

    // The scripted file dialog will answer OK with this path.
    prompts.QueueFile(true, file);
    Run("mFileOpen");
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].kind, Shown::OpenFile);
    EXPECT_EQ(prompts.shown[0].caption, "Open existing file");
    EXPECT_EQ(prompts.shown[0].text, ""); // nothing chosen before
    EXPECT_EQ(prompts.lastFileDialog.filter, "Kestrune Weftora Sites|*.weftorasite");
    EXPECT_EQ(prompts.lastFileDialog.defaultExt, ".weftorasite");

    EXPECT_EQ(Titles(), (std::vector<std::string>{"Home", "Roses"}));
    EXPECT_EQ(Items(), Titles());
    EXPECT_EQ(w->Site.Title, "Garden");
    EXPECT_EQ(w->Site.BottomLine, "bye");
    EXPECT_EQ(w->Site.LastBuildDir, "out");
    EXPECT_EQ(w->Site.Theme.Title, "Blue");
    EXPECT_EQ(list->ItemIndex(), 0);
    EXPECT_EQ(w->CurrentPage, 0);
    EXPECT_EQ(w->CodeAreaText(), "home\r\ncode");
    // The caption has two leading blanks and quotes both the page title and the site title.
    EXPECT_EQ(w->TopBarCaption(), "  Editing \"Home\" of \"Garden\"");
    EXPECT_EQ(w->StatusText(), file + " loaded");
    EXPECT_EQ(w->SiteFileName, file);

    // The dialog starts from the file chosen last; Cancel changes nothing.
    Type(QStringLiteral("edited"));
    // The scripted file dialog will answer Cancel.
    prompts.QueueFile(false);
    Run("mFileOpen");
    EXPECT_EQ(prompts.shown.back().text, file);
    EXPECT_EQ(w->CodeAreaText(), "edited");
    EXPECT_EQ(w->Site.Pages[0].Code, "home\r\ncode");
    EXPECT_EQ(w->SiteFileName, file);
    EXPECT_EQ(w->StatusText(), file + " loaded");
}

TEST_F(SiteCommandsTest, OpenWithoutPagesOrWithWarnings) {
    // In the first file, Pages is a plain empty entry rather than a Sub block, so the site opens
    // with no pages. In the second, two named extras are not found in the catalogue.
    dir.Write("empty.weftorasite", "Sub;#root# \"\";\r\nPages \"\";\r\nEnd\r\n");
    dir.Write("extras.weftorasite", "Sub;#root# \"\";\r\nSub;Extras \"\";\r\n"
                                    "Extra0 \"gone\";\r\nExtra1 \"also gone\";\r\n"
                                    "End\r\nEnd\r\n");
    Pages({"Old"});
    list->SetItemIndex(0);
    prompts.QueueFile(true, dir.File("empty.weftorasite"));
    Run("mFileOpen");
    // With no pages, there is no selection (-1), no current page, an empty code area and an empty
    // top bar, yet the file still counts as loaded under its name.
    EXPECT_TRUE(w->Site.Pages.empty());
    EXPECT_EQ(list->Count(), 0);
    EXPECT_EQ(list->ItemIndex(), -1);
    EXPECT_EQ(w->CurrentPage, -1);
    EXPECT_EQ(w->CodeAreaText(), "");
    EXPECT_EQ(w->TopBarCaption(), "");
    EXPECT_EQ(w->StatusText(), dir.File("empty.weftorasite") + " loaded");
    EXPECT_EQ(w->SiteFileName, dir.File("empty.weftorasite"));

    prompts.QueueFile(true, dir.File("extras.weftorasite"));
    Run("mFileOpen");
    // Each missing extra gives its own warning, in file order. The extras are dropped, but the
    // file still opens under its name.
    EXPECT_EQ(prompts.Messages(), (std::vector<std::string>{
                                      "Warning! Extra \"gone\" was not found.",
                                      "Warning! Extra \"also gone\" was not found.",
                                  }));
    EXPECT_TRUE(w->Site.Extras.empty());
    EXPECT_EQ(w->SiteFileName, dir.File("extras.weftorasite"));
}

TEST_F(SiteCommandsTest, OpenReportsAFileThatCannotBeOpenedAndDoesNotTakeItsName) {
    // A directory carrying a site-file name can be chosen but not opened as a file.
    std::filesystem::create_directory(dir.path() / "folder.weftorasite");
    const std::string folder = dir.File("folder.weftorasite");
    Pages({"Old"});
    // A previous name and status text are set so the test can show that a failed Open clears both.
    w->SiteFileName = "old.weftorasite";
    w->SetStatusText("old.weftorasite loaded");
    prompts.QueueFile(true, folder);
    Run("mFileOpen");
    EXPECT_EQ(prompts.Messages(), std::vector<std::string>{"Cannot open file \"" + folder + "\""});
    EXPECT_EQ(w->SiteFileName, "");
    // The old site is gone, and so is the text that named it.
    EXPECT_EQ(w->StatusText(), "");
    EXPECT_EQ(w->Site.Title, "Untitled Site");
    EXPECT_TRUE(w->Site.Pages.empty());

    // Save now asks for a name instead of writing over that file.
    prompts.QueueFile(false);
    // Cancelling the dialog keeps this Save from writing anything.
    Run("mFileSave");
    EXPECT_EQ(prompts.shown.back().kind, Shown::SaveFile);
}

// The store reads any text; a file with bytes in it but none of a site
// file's entries at its root is refused like a file that cannot be opened,
// so that Save never writes an empty site over it. Anything else opens
// under its name, however little of a site it holds.
TEST_F(SiteCommandsTest, OpenRefusesAFileThatHoldsNoSiteAndSaveThenAsksForAName) {
    // Files are read from the source tree through KW_SOURCE_DIR. A missing file fails the
    // expectation, but the lambda still returns whatever was read.
    const auto source = [](const char* name) {
        std::string bytes;
        EXPECT_TRUE(kw::ReadWholeFile(std::string(KW_SOURCE_DIR) + "/" + name, bytes)) << name;
        return bytes;
    };
    // A fixed seed makes the 4096 noise bytes the same on every run.
    std::mt19937 random(24);
    std::string noise(4096, '\0');
    for (char& c : noise)
        c = static_cast<char>(random());
    const std::string page = source("tests/data/expected-pages/clearsky/index.html");
    // The first 700 bytes of a sample site cut it off partway, yet it must still open.
    const std::string sample = source("data/sites/tour.weftorasite").substr(0, 700);
    // These guards make sure the sources are long enough for their rows to test what the rows'
    // names say.
    ASSERT_GT(page.size(), 1000u);
    ASSERT_EQ(sample.size(), 700u);

    struct Row {
        const char* name;
        std::string bytes;
        bool site;
    } rows[] = {
        {"random bytes", noise, false},
        {"a built page", page, false},
        {"a text note", "Things to do\r\n- water the roses\r\n- Title: \"Garden\";\r\n", false},
        {"an empty file", "", true},
        {"a sample cut short", sample, true},
        {"a root holding only a title", "Sub;#root# \"\";\r\nTitle \"Mine\";\r\nEnd\r\n", true},
        {"malformed lines around a site entry",
         "Sub;#root# \"\";\r\n<p>\r\n\"\";\r\nBottomLine \"bye\";\r\nSub;\r\n", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string file = dir.File("file.weftorasite");
        dir.Write("file.weftorasite", row.bytes);
        // Every row starts from a one-page site with an earlier name, so a refusal can be seen to
        // reset both the pages and the name.
        Pages({"Old"});
        w->SiteFileName = "old.weftorasite";
        prompts.shown.clear();
        prompts.QueueFile(true, file);
        Run("mFileOpen");
        // Rows marked site are expected to open with no message at all. The others get a single
        // "not a site file" message and a reset, untitled site.
        if (row.site) {
            EXPECT_EQ(prompts.Messages(), std::vector<std::string>{});
            EXPECT_EQ(w->SiteFileName, file);
            EXPECT_EQ(w->StatusText(), file + " loaded");
        } else {
            EXPECT_EQ(prompts.Messages(),
                      std::vector<std::string>{"File \"" + file + "\" is not a site file"});
            EXPECT_EQ(w->SiteFileName, "");
            EXPECT_EQ(w->StatusText(), "");
            EXPECT_EQ(w->Site.Title, "Untitled Site");
            EXPECT_TRUE(w->Site.Pages.empty());
            EXPECT_EQ(list->Count(), 0);
        }

        // Save writes an opened file without a dialog, and asks for a name
        // instead of writing over a refused one.
        prompts.shown.clear();
        // This Cancel reply is used only when Save shows a dialog, which happens only for refused
        // files.
        prompts.QueueFile(false);
        Run("mFileSave");
        std::vector<Shown::Kind> asked;
        for (const Shown& shown : prompts.shown)
            asked.push_back(shown.kind);
        if (row.site) {
            EXPECT_EQ(asked, std::vector<Shown::Kind>{});
            const std::string saved = dir.Read("file.weftorasite");
            // rfind at position 0 checks that the saved text begins with the root block. The next
            // check shows that LastBuildDir is written even when the opened text had none.
            EXPECT_EQ(saved.rfind("Sub;#root# \"\";\r\n", 0), 0u) << saved;
            EXPECT_NE(saved.find("\r\nLastBuildDir \""), std::string::npos) << saved;
            EXPECT_EQ(w->StatusText(), file + " saved");
        } else {
            EXPECT_EQ(asked, std::vector<Shown::Kind>{Shown::SaveFile});
            // A refused file's bytes must be left untouched, because the dialog was cancelled.
            EXPECT_EQ(dir.Read("file.weftorasite"), row.bytes);
        }
        // For site rows, Save used no dialog, so the queued Cancel is still waiting; clearing it
        // keeps it from answering the next row's Open. NewSite then resets the window for that
        // row.
        prompts.files.clear();
        w->NewSite();
    }
}

TEST_F(SiteCommandsTest, AReadErrorIsShownAndLeavesTheSiteResetWithoutAName) {
    // Reading this file fails after it was opened.
    const std::string broken = "/proc/self/mem";
    Pages({"Old"});
    w->SiteFileName = "old.weftorasite";
    w->SetStatusText("old.weftorasite loaded");
    prompts.QueueFile(true, broken);
    // The command is triggered from the event loop through a zero-delay timer. qWait runs the loop
    // for 20 ms so that the command has finished before the checks below.
    QTimer::singleShot(0, [this] { Run("mFileOpen"); });
    QTest::qWait(20);
    ASSERT_EQ(prompts.Messages().size(), 1u);
    // Only the start of the message is fixed, as the path; the reason that follows comes from the
    // system.
    EXPECT_EQ(prompts.Messages()[0].rfind(broken, 0), 0u) << prompts.Messages()[0];
    EXPECT_TRUE(w->Site.Pages.empty());
    EXPECT_EQ(list->Count(), 0);
    EXPECT_EQ(w->SiteFileName, "");
    EXPECT_EQ(w->StatusText(), "");
}

TEST_F(SiteCommandsTest, SaveAsAsksForANameThenSaveWritesWithoutAsking) {
    const std::string file = dir.File("site.weftorasite");
    Pages({"Home"});
    list->SetItemIndex(0);
    Type(QStringLiteral("typed"));

    // No file name yet: Save runs Save as; Cancel writes nothing but the
    // commit stays.
    prompts.QueueFile(false);
    Run("mFileSave");
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].kind, Shown::SaveFile);
    EXPECT_EQ(prompts.shown[0].caption, "Save File as...");
    EXPECT_EQ(prompts.lastFileDialog.filter, "Kestrune Weftora Sites|*.weftorasite");
    EXPECT_EQ(prompts.lastFileDialog.defaultExt, ".weftorasite");
    // The typed text was stored in the page even though the dialog was cancelled.
    EXPECT_EQ(w->Site.Pages[0].Code, "typed");
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(w->SiteFileName, "");

    prompts.QueueFile(true, file);
    Run("mFileSaveAs");
    EXPECT_EQ(w->SiteFileName, file);
    EXPECT_EQ(w->StatusText(), file + " saved");
    // The expected bytes come from writing the same site tree into a fresh store. The saved file
    // must match that text exactly and must contain the typed code.
    TKrnDataStorage store;
    WriteSiteTree(w->Site, store);
    EXPECT_EQ(dir.Read("site.weftorasite"), store.SaveToString());
    EXPECT_NE(dir.Read("site.weftorasite").find("Code \"typed\""), std::string::npos);

    // Save commits the code area and writes to the same file, no dialog.
    const size_t shownBefore = prompts.shown.size();
    Type(QStringLiteral("typed again"));
    // The title is changed directly on the model, and the caption check after Save shows that Save
    // refreshes the top bar.
    w->Site.Title = "Renamed";
    Run("mFileSave");
    EXPECT_EQ(prompts.shown.size(), shownBefore);
    // In the written form, the blank typed between the two words appears as \+.
    EXPECT_NE(dir.Read("site.weftorasite").find("Code \"typed\\+again\""), std::string::npos);
    EXPECT_EQ(w->TopBarCaption(), "  Editing \"Home\" of \"Renamed\"");

    // The Save dialog starts from its own last file; Open from its own.
    prompts.QueueFile(false);
    Run("mFileSaveAs");
    EXPECT_EQ(prompts.shown.back().text, file);
    prompts.QueueFile(false);
    Run("mFileOpen");
    EXPECT_EQ(prompts.shown.back().text, "");
}

TEST_F(SiteCommandsTest, AFileThatCannotBeCreatedIsReportedNotSaved) {
    // The "no folder" subdirectory does not exist, so the file cannot be created.
    const std::string bad = dir.File("no folder/site.weftorasite");
    w->SetStatusText("before");
    prompts.QueueFile(true, bad);
    Run("mFileSaveAs");
    EXPECT_EQ(prompts.Messages(), std::vector<std::string>{"Cannot create file \"" + bad + "\""});
    // A failed create leaves both the status text and the file name unchanged.
    EXPECT_EQ(w->StatusText(), "before");
    EXPECT_EQ(w->SiteFileName, "");

    // The same through Save, once the file name has become unwritable.
    prompts.shown.clear();
    // With the name set to the unwritable path, Save writes without a dialog and fails in the same
    // way, keeping the name.
    w->SiteFileName = bad;
    Run("mFileSave");
    EXPECT_EQ(prompts.Messages(), std::vector<std::string>{"Cannot create file \"" + bad + "\""});
    EXPECT_EQ(w->StatusText(), "before");
    EXPECT_EQ(w->SiteFileName, bad);
}

// A save the disk cannot hold (no space, no inode) shows the system's reason
// and leaves the old file as it was, with nothing beside it; the status text
// stays, and Save as does not take the new name.
TEST_F(SiteCommandsTest, ASaveTheDiskCannotHoldLeavesTheOldFile) {
    // Reads the whole file as binary, so the old file can be compared byte for byte.
    auto bytes = [](const std::string& path) {
        std::ifstream f(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    };
    for (const kwtest::Shortage& shortage : kwtest::kShortages) {
        SCOPED_TRACE(shortage.name);
        // Each shortage gets a fresh small disk. When it cannot be mounted, GTEST_SKIP skips the
        // rest of the test.
        kwtest::SmallTmpfs disk;
        if (!disk.Mounted())
            GTEST_SKIP() << disk.WhyNot();
        const std::string file = disk.File("garden.weftorasite");
        std::ofstream(file, std::ios::binary) << kGarden;
        prompts.QueueFile(true, file);
        Run("mFileOpen");
        ASSERT_EQ(w->SiteFileName, file);
        // Longer than the old file's block, so the new text needs room that
        // emptying the old one would not give.
        w->Site.Pages[1].Code = std::string(6000, 'x');
        // Uses up the chosen resource on the disk, after the old file was written and opened.
        disk.UseUp(shortage);
        prompts.shown.clear();

        Run("mFileSave");
        // Both shortages are expected to report the ENOSPC text, shown as the path followed by ":
        // " and the system's reason.
        const std::string noSpace = std::string(": ") + std::strerror(ENOSPC);
        EXPECT_EQ(prompts.Messages(), std::vector<std::string>{file + noSpace});
        EXPECT_EQ(w->StatusText(), file + " loaded");
        EXPECT_EQ(bytes(file), kGarden);

        const std::string other = disk.File("other.weftorasite");
        prompts.QueueFile(true, other);
        Run("mFileSaveAs");
        // Save as fails the same way for the new path, and its message is added after the first.
        EXPECT_EQ(prompts.Messages(), (std::vector<std::string>{file + noSpace, other + noSpace}));
        EXPECT_EQ(w->SiteFileName, file);
        // Only the original file remains on the disk after both failed saves.
        EXPECT_EQ(disk.Names(disk.path()), std::vector<std::string>{"garden.weftorasite"});
    }
}

TEST_F(SiteCommandsTest, OpenThenSaveWritesTheSameSiteInTheWritersForm) {
    dir.Write("garden.weftorasite", kGarden);
    prompts.QueueFile(true, dir.File("garden.weftorasite"));
    Run("mFileOpen");
    Run("mFileSave");
    // Open followed by Save must reproduce kGarden byte for byte.
    EXPECT_EQ(dir.Read("garden.weftorasite"), kGarden);
    EXPECT_EQ(w->StatusText(), dir.File("garden.weftorasite") + " saved");
    EXPECT_TRUE(prompts.Messages().empty());
}

TEST_F(SiteCommandsTest, NewAsksEveryTime) {
    Pages({"Home"});
    list->SetItemIndex(0);
    w->SiteFileName = "garden.weftorasite";
    w->SetStatusText("before");
    // No reply is queued, so the scripted yes/no answers No, and the unchanged site below shows
    // it.
    Run("mFileNew");
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].kind, Shown::YesNo);
    EXPECT_EQ(prompts.shown[0].caption, "New site");
    EXPECT_EQ(prompts.shown[0].text,
              "Creating a new site will lose any changes you made on this one. Continue?");
    EXPECT_FALSE(prompts.shown[0].questionIcon);
    EXPECT_EQ(Titles(), std::vector<std::string>{"Home"});
    EXPECT_EQ(list->ItemIndex(), 0);
    EXPECT_EQ(w->SiteFileName, "garden.weftorasite");
    EXPECT_EQ(w->StatusText(), "before");

    prompts.QueueYesNo(true);
    Run("mFileNew");
    // On Yes, the pages, selection, name, code area and caption are all reset, and the status text
    // reports the new site.
    EXPECT_TRUE(w->Site.Pages.empty());
    EXPECT_EQ(list->Count(), 0);
    EXPECT_EQ(w->CurrentPage, -1);
    EXPECT_EQ(w->SiteFileName, "");
    EXPECT_EQ(w->CodeAreaText(), "");
    EXPECT_EQ(w->TopBarCaption(), "");
    EXPECT_EQ(w->StatusText(), "New site created");

    // Asked again with nothing changed.
    Run("mFileNew");
    // A third prompt is shown: the command asks even when nothing has changed.
    EXPECT_EQ(prompts.shown.size(), 3u);
}

TEST_F(SiteCommandsTest, QuitClosesOnlyOnYesAndTheCloseBoxAsksNothing) {
    // With no reply queued, the answer is No and the window stays visible. Only a queued Yes hides
    // it.
    Run("mFileQuit");
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].caption, "Quit");
    EXPECT_EQ(prompts.shown[0].text, "Are you sure?");
    EXPECT_FALSE(prompts.shown[0].questionIcon);
    EXPECT_TRUE(w->isVisible());
    prompts.QueueYesNo(true);
    Run("mFileQuit");
    EXPECT_FALSE(w->isVisible());

    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    prompts.shown.clear();
    // Closing the window directly asks nothing; only the Quit command confirms.
    w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(SiteCommandsTest, RenameSiteAndBottomLineTakeTheBoxText) {
    Pages({"Home"});
    list->SetItemIndex(0);
    const std::string caption = w->TopBarCaption();

    // Cancel keeps the title, an empty answer is taken as the new title, and surrounding blanks
    // are kept as typed.
    prompts.QueueInput(false);
    Run("mFileRenameSite");
    EXPECT_EQ(w->Site.Title, "Untitled Site");
    prompts.QueueInput(true, "");
    Run("mFileRenameSite");
    EXPECT_EQ(w->Site.Title, "");
    prompts.QueueInput(true, "  My site ");
    Run("mFileRenameSite");
    EXPECT_EQ(w->Site.Title, "  My site ");
    // The top bar is not refreshed by renaming the site, so it still shows the earlier caption.
    EXPECT_EQ(w->TopBarCaption(), caption);

    prompts.QueueInput(true, "[b]bye[/b]");
    Run("mSiteSetBottomLine");
    EXPECT_EQ(w->Site.BottomLine, "[b]bye[/b]");
    prompts.QueueInput(false);
    Run("mSiteSetBottomLine");
    EXPECT_EQ(w->Site.BottomLine, "[b]bye[/b]");

    // Three rename prompts come first and two bottom-line prompts follow, so index 3 is the first
    // bottom-line prompt.
    ASSERT_EQ(prompts.shown.size(), 5u);
    EXPECT_EQ(prompts.shown[0].kind, Shown::Input);
    EXPECT_EQ(prompts.shown[0].caption, "Rename site...");
    EXPECT_EQ(prompts.shown[0].text, "Enter new site title");
    EXPECT_EQ(prompts.shown[3].caption, "Set bottom line...");
    EXPECT_EQ(prompts.shown[3].text, "Enter new site bottom line");
}

TEST_F(SiteCommandsTest, HelpNamesTheCurrentDirectory) {
    Run("mHelpHelp");
    // The message names the current directory, which the fixture made fresh for this test.
    EXPECT_EQ(prompts.Messages(),
              std::vector<std::string>{"Read the help files from the Help subdirectory in " +
                                       std::filesystem::current_path().string()});
}

TEST_F(SiteCommandsTest, AddPageSelectsTheNewPage) {
    // The site starts empty; this adds the first page, and the popup's Add later adds a second.
    Run("mSiteAddPage");
    list->SetItemIndex(0);
    Type(QStringLiteral("first edited"));
    Run("mPageListPopupAdd");
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Untitled Page", "Untitled Page"}));
    EXPECT_EQ(Items(), Titles());
    EXPECT_NE(w->Site.Pages[0].ID, w->Site.Pages[1].ID);
    // The text typed into the first page is committed before the new page is selected. Both pages
    // get the default title but different IDs.
    EXPECT_EQ(w->Site.Pages[0].Code, "first edited");
    EXPECT_EQ(list->ItemIndex(), 1);
    EXPECT_EQ(w->CurrentPage, 1);
    // A new page's code area shows a placeholder built from its title.
    EXPECT_EQ(w->CodeAreaText(), "Place [i]Untitled Page[/i]'s code here!");
    EXPECT_EQ(w->TopBarCaption(), "  Editing \"Untitled Page\" of \"Untitled Site\"");
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(SiteCommandsTest, RemovePageAsksThenShowsANeighbour) {
    // With nothing selected, Remove shows a message and removes nothing.
    Run("mSiteRemovePage");
    EXPECT_EQ(prompts.Messages(), std::vector<std::string>{"Select a page from the list first"});

    Pages({"A", "B", "C"});
    prompts.shown.clear();
    list->SetItemIndex(2);
    // No reply is queued, so the confirmation is answered No and all three pages remain.
    Run("mSiteRemovePage"); // answered No
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].kind, Shown::YesNo);
    EXPECT_EQ(prompts.shown[0].caption, "Remove C?");
    EXPECT_EQ(prompts.shown[0].text, "If you remove this page, you will not be able to restore "
                                     "it later. Do you want to remove it?");
    EXPECT_TRUE(prompts.shown[0].questionIcon);
    EXPECT_EQ(Titles().size(), 3u);

    // The last of three: the second is shown; the edited text goes with C.
    Type(QStringLiteral("C edited"));
    prompts.QueueYesNo(true);
    Run("mPageListPopupRemove");
    EXPECT_EQ(Titles(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(Items(), Titles());
    EXPECT_EQ(list->ItemIndex(), 1);
    EXPECT_EQ(w->CurrentPage, 1);
    EXPECT_EQ(w->CodeAreaText(), "B code");
    EXPECT_EQ(w->Site.Pages[1].Code, "B code");
    EXPECT_EQ(w->TopBarCaption(), "  Editing \"B\" of \"Untitled Site\"");

    // The first: the page after it, now first.
    list->SetItemIndex(0);
    Type(QStringLiteral("A edited"));
    prompts.QueueYesNo(true);
    Run("mSiteRemovePage");
    EXPECT_EQ(Titles(), std::vector<std::string>{"B"});
    EXPECT_EQ(list->ItemIndex(), 0);
    EXPECT_EQ(w->CurrentPage, 0);
    // The text typed for A is dropped along with A, and B is shown from its stored code.
    EXPECT_EQ(w->CodeAreaText(), "B code");
    EXPECT_EQ(w->Site.Pages[0].Code, "B code");

    // The only one: nothing left to show.
    prompts.QueueYesNo(true);
    Run("mSiteRemovePage");
    EXPECT_TRUE(w->Site.Pages.empty());
    EXPECT_EQ(list->Count(), 0);
    EXPECT_EQ(list->ItemIndex(), -1);
    EXPECT_EQ(w->CurrentPage, -1);
    EXPECT_EQ(w->CodeAreaText(), "");
    EXPECT_EQ(w->TopBarCaption(), "");
}

TEST_F(SiteCommandsTest, RenamePageChecksTheNameAndRenamesInPlace) {
    Run("mSiteRenamePage");
    EXPECT_EQ(prompts.Messages(), std::vector<std::string>{"Select a page from the list first"});

    Pages({"Home", "Roses"});
    list->SetItemIndex(0);
    Type(QStringLiteral("not yet committed"));
    // Each row gives the dialog's OK or Cancel, the typed name, the messages expected and the
    // title expected afterwards.
    struct Row {
        const char* name;
        bool ok;
        const char* typed;
        std::vector<std::string> messages;
        const char* title;
    } rows[] = {
        {"cancel", false, "ignored", {}, "Home"},
        {"empty", true, "", {"You must give at least one character for a name"}, "Home"},
        {"full stop", true, ".x", {"A name cannot begin with a \".\""}, "Home"},
        {"own title in other case", true, "HOME", {}, "HOME"},
        {"other title in other case",
         true,
         "rOSES",
         {"Warning! Another page with that name already exists!"},
         "rOSES"},
        {"leading blank", true, " Home ", {}, " Home "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        prompts.shown.clear();
        const std::string before = w->Site.Pages[0].Title;
        prompts.QueueInput(row.ok, row.typed);
        // Only the "cancel" row goes through the popup's Rename; every other row goes through the
        // site menu, so both actions are exercised.
        Run(row.name[0] == 'c' ? "mPageListPopupRename" : "mSiteRenamePage");
        ASSERT_FALSE(prompts.shown.empty());
        EXPECT_EQ(prompts.shown[0].kind, Shown::Input);
        EXPECT_EQ(prompts.shown[0].caption, "Rename page");
        EXPECT_EQ(prompts.shown[0].text, "Enter new name");
        EXPECT_EQ(prompts.Messages(), row.messages);
        EXPECT_EQ(w->Site.Pages[0].Title, row.title);
        EXPECT_EQ(list->Item(0), row.title);
        EXPECT_EQ(list->ItemIndex(), 0);
        // The code area is neither stored nor reloaded.
        EXPECT_EQ(w->CodeAreaText(), "not yet committed");
        EXPECT_EQ(w->Site.Pages[0].Code, "Home code");
        // The caption is checked only when the title changed, for example after the case-only
        // rename to "HOME".
        if (before != row.title) {
            EXPECT_EQ(w->TopBarCaption(),
                      "  Editing \"" + std::string(row.title) + "\" of \"Untitled Site\"");
        }
    }

    // The top bar takes the current site title too.
    w->Site.Title = "Garden";
    prompts.QueueInput(true, "Start");
    Run("mSiteRenamePage");
    EXPECT_EQ(w->TopBarCaption(), "  Editing \"Start\" of \"Garden\"");
}

TEST_F(SiteCommandsTest, DoubleClickInThePageListRenames) {
    // The empty list has no item at this point, so the double click reaches Rename with no
    // selection.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(prompts.Messages(), std::vector<std::string>{"Select a page from the list first"});

    Pages({"Home"});
    prompts.shown.clear();
    prompts.QueueInput(true, "Start");
    // A double click's first press selects the item, as on a real list.
    const QPoint item = list->visualItemRect(list->item(0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, item);
    // The first press selected the page, so Rename ran on it without a message.
    EXPECT_TRUE(prompts.Messages().empty());
    EXPECT_EQ(w->Site.Pages[0].Title, "Start");
    EXPECT_EQ(list->Item(0), "Start");
}

TEST_F(SiteCommandsTest, MovedPagesKeepTheirEditedText) {
    Pages({"A", "B", "C"});
    // Nothing selected, first up, last down: nothing happens.
    Run("mPageListPopupMoveUp");
    Run("mPageListPopupMoveDown");
    list->SetItemIndex(0);
    Run("mPageListPopupMoveUp");
    list->SetItemIndex(2);
    Run("mPageListPopupMoveDown");
    EXPECT_EQ(Titles(), (std::vector<std::string>{"A", "B", "C"}));
    // The selection set just before stays at index 2, because moving the last page down did
    // nothing.
    EXPECT_EQ(list->ItemIndex(), 2);

    Type(QStringLiteral("C edited"));
    // The typed text is committed to C before the swap, and C stays selected at its new index.
    Run("mPageListPopupMoveUp");
    EXPECT_EQ(Titles(), (std::vector<std::string>{"A", "C", "B"}));
    EXPECT_EQ(Items(), Titles());
    EXPECT_EQ(list->ItemIndex(), 1);
    EXPECT_EQ(w->CurrentPage, 1);
    EXPECT_EQ(w->Site.Pages[1].Code, "C edited");
    EXPECT_EQ(w->Site.Pages[2].Code, "B code");
    EXPECT_EQ(w->CodeAreaText(), "C edited");
    EXPECT_EQ(w->TopBarCaption(), "  Editing \"C\" of \"Untitled Site\"");

    Run("mPageListPopupMoveUp");
    EXPECT_EQ(Titles(), (std::vector<std::string>{"C", "A", "B"}));
    // Page file names follow position: the first page is index.html, and every other page is
    // "page" plus its ID plus ".html". Moving C to the front therefore makes C the index page.
    EXPECT_EQ(w->Model.PageFileName(0), "index.html");
    const std::string id = w->Site.Pages[1].ID;
    EXPECT_EQ(w->Model.PageFileName(1), "page" + id + ".html");

    Type(QStringLiteral("C again"));
    Run("mPageListPopupMoveDown");
    EXPECT_EQ(Titles(), (std::vector<std::string>{"A", "C", "B"}));
    EXPECT_EQ(list->ItemIndex(), 1);
    EXPECT_EQ(w->CurrentPage, 1);
    // The typed text again moves with C, while A keeps its stored code.
    EXPECT_EQ(w->Site.Pages[1].Code, "C again");
    EXPECT_EQ(w->Site.Pages[0].Code, "A code");
    EXPECT_EQ(w->CodeAreaText(), "C again");
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(SiteCommandsTest, ShortcutsRunTheFileCommands) {
    // Ctrl+O opens, Ctrl+Shift+S runs Save as and Ctrl+N runs New. Both file dialogs are
    // cancelled, and New gets No because no reply is queued.
    prompts.QueueFile(false);
    QTest::keyClick(w.get(), Qt::Key_O, Qt::ControlModifier);
    prompts.QueueFile(false);
    QTest::keyClick(w.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(w.get(), Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(prompts.shown.size(), 3u);
    EXPECT_EQ(prompts.shown[0].kind, Shown::OpenFile);
    EXPECT_EQ(prompts.shown[1].kind, Shown::SaveFile);
    EXPECT_EQ(prompts.shown[2].caption, "New site");
}

} // namespace
