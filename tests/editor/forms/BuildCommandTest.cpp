// The build command's windows on the offscreen platform: the folder chooser,
// the modified-files list, the about box, and File > Build site... driven
// through the main window with scripted answers and dialogs.
#include "editor/DirectoryChooser.h"
#include "editor/SiteModel.h"
#include "editor/forms/TAboutBox.h"
#include "editor/forms/TChooseDirBox.h"
#include "editor/forms/TMain.h"
#include "editor/forms/TModifiedFiles.h"
#include "platform/FileSystem.h"
#include "platform/Prompts.h"
#include "platform/qt/Application.h"
#include "platform/qt/ListBox.h"
#include "platform/qt/ModalDialogs.h"
#include "platform/qt/QtText.h"
#include "platform/qt/StandardFolders.h"
#include "tests/editor/forms/GuiTest.h"
#include "tests/support/AllocationLimit.h"
#include "tests/support/SmallTmpfs.h"
#include "tests/support/TempDir.h"

#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <memory>

namespace fs = std::filesystem;

namespace {

using Names = std::vector<std::string>;

// Looks the child up by object name among all descendants of `form`. A missing child counts as a
// non-fatal failure that names it, so the test goes on, and null is returned to the caller.
template <class T> T* Find(QWidget& form, const char* name) {
    T* child = form.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// Adds the trailing slash that folder paths carry in CurrentDir, Out() and LastBuildDir. For
// example, "/tmp/t/Sites" becomes "/tmp/t/Sites/".
std::string Slashed(const fs::path& p) {
    return p.string() + "/";
}

// Collects the item texts in display order. DList sorts its entries, so this is the sorted order,
// with ".." ahead of the folder names.
QStringList ListTexts(QListWidget& list) {
    QStringList texts;
    for (int i = 0; i < list.count(); ++i)
        texts << list.item(i)->text();
    return texts;
}

// Sends a real left click, so the button's clicked signal runs as it would for a user, along with
// any accept or reject it triggers.
void Click(QWidget& form, const char* button) {
    QTest::mouseClick(Find<QPushButton>(form, button), Qt::LeftButton);
}

// Double-clicks list entry `row`, selecting it first as a user's first click
// would.
void DoubleClick(QListWidget& list, int row) {
    // Mouse events go to the viewport, so the point is the item's centre in viewport coordinates.
    // The single click makes the entry selected before the double click, because DListDblClick
    // acts on the selection.
    const QPoint at = list.visualItemRect(list.item(row)).center();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
}

// Installs the scripted prompts for the whole test. `prompts` is declared before `usePrompts`, so
// the scope refers to a built object and is torn down before it.
class ChooseDirBoxTest : public ::testing::Test {
protected:
    kwtest::TempDir dir{true};
    kw::ScriptedPrompts prompts;
    kw::ScopedPrompts usePrompts{prompts};
};

} // namespace

// Building the box sets the global ChooseDirBox pointer. The test then checks the designed
// captions, the 537x278 size, and a drive list whose first entry is the root and which has one
// entry per Drives() element.
TEST_F(ChooseDirBoxTest, ComponentsAsDesigned) {
    TChooseDirBox box;
    EXPECT_EQ(ChooseDirBox, &box);
    EXPECT_EQ(box.objectName(), QStringLiteral("ChooseDirBox"));
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Choose directory"));
    EXPECT_EQ(box.size(), QSize(537, 278));
    EXPECT_EQ(Find<QLabel>(box, "Label3")->text(), QStringLiteral("Drive:"));
    EXPECT_EQ(Find<QLabel>(box, "Label1")->text(), QStringLiteral("Directory:"));
    EXPECT_EQ(Find<QLabel>(box, "Label2")->text(), QStringLiteral("Directories available here:"));
    EXPECT_EQ(Find<QPushButton>(box, "btOk")->text(), QStringLiteral("&Ok"));
    EXPECT_TRUE(Find<QPushButton>(box, "btOk")->isDefault());
    EXPECT_EQ(Find<QPushButton>(box, "btCancel")->text(), QStringLiteral("&Cancel"));
    EXPECT_EQ(Find<QPushButton>(box, "btNewDir")->text(), QStringLiteral("Create new directory"));
    EXPECT_EQ(Find<QPushButton>(box, "btGoMyDocs")->text(), QStringLiteral("Go to My Documents"));
    EXPECT_TRUE(Find<QLineEdit>(box, "CurrentPath")->isReadOnly());
    auto* drive = Find<QComboBox>(box, "Drive");
    EXPECT_FALSE(drive->isEditable());
    ASSERT_GE(drive->count(), 1);
    EXPECT_EQ(drive->itemText(0), QStringLiteral("/"));
    EXPECT_EQ(static_cast<int>(box.Drives().size()), drive->count());
    EXPECT_TRUE(Find<QListWidget>(box, "DList")->isSortingEnabled());

    // The list and the path box grow with the window; the buttons keep to
    // its right edge.
    box.show();
    // Waits until the window is exposed so that layout is in force before the resize.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    // The box grows by 100 pixels each way. The list and the path box take the extra room, while
    // the OK button stays 85 pixels from the new right edge and the Drive combo does not move.
    box.resize(637, 378);
    EXPECT_EQ(Find<QListWidget>(box, "DList")->geometry(), QRect(12, 60, 611, 312));
    EXPECT_EQ(Find<QLineEdit>(box, "CurrentPath")->geometry(), QRect(164, 4, 383, 24));
    EXPECT_EQ(Find<QPushButton>(box, "btOk")->geometry(), QRect(552, 4, 71, 25));
    EXPECT_EQ(Find<QComboBox>(box, "Drive")->geometry(), QRect(48, 4, 48, 21));
}

// Start is given the path without a slash, and CurrentDir then reports it with one. The hidden
// folder and the plain file must not appear; only "..", "a" and "b" are listed.
TEST_F(ChooseDirBoxTest, ShowsTheFolderItsDriveAndItsSubFolders) {
    dir.Write("Web/b/x", "");
    dir.Write("Web/a/x", "");
    dir.Write("Web/.hidden/x", "");
    dir.Write("Web/file.txt", "");
    TChooseDirBox box;
    const std::string web = (dir.path() / "Web").string();
    box.Start(web);
    EXPECT_EQ(box.CurrentDir(), web + "/");
    auto* path = Find<QLineEdit>(box, "CurrentPath");
    EXPECT_EQ(path->text(), QString::fromStdString(web));
    // The cursor sits at the end of the path text.
    EXPECT_EQ(path->cursorPosition(), path->text().size());
    EXPECT_EQ(Find<QComboBox>(box, "Drive")->currentIndex(), DriveIndexFor(box.Drives(), web));
    auto* list = Find<QListWidget>(box, "DList");
    EXPECT_EQ(ListTexts(*list),
              (QStringList{QStringLiteral(".."), QStringLiteral("a"), QStringLiteral("b")}));
    // Filling the list leaves no entry selected.
    EXPECT_TRUE(list->selectedItems().isEmpty());

    // The root: the path box shows "/", and there is no parent entry.
    Find<QComboBox>(box, "Drive")->setCurrentIndex(0);
    box.DriveChange(0);
    EXPECT_EQ(box.CurrentDir(), "/");
    EXPECT_EQ(path->text(), QStringLiteral("/"));
    EXPECT_FALSE(ListTexts(*list).contains(QStringLiteral("..")));
}

// Walks down into a subfolder and back up twice, ending at the temp folder itself.
TEST_F(ChooseDirBoxTest, DoubleClicksEnterAndLeaveFolders) {
    dir.Write("Sites/a/x", "");
    TChooseDirBox box;
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    box.SetDirectory(Slashed(dir.path() / "Sites"));
    auto* list = Find<QListWidget>(box, "DList");

    // Nothing selected: nothing happens.
    box.DListDblClick();
    EXPECT_EQ(box.CurrentDir(), Slashed(dir.path() / "Sites"));

    ASSERT_EQ(ListTexts(*list), (QStringList{QStringLiteral(".."), QStringLiteral("a")}));
    // Row 1 is "a", because ".." always sorts first.
    DoubleClick(*list, 1);
    EXPECT_EQ(box.CurrentDir(), Slashed(dir.path() / "Sites" / "a"));
    DoubleClick(*list, 0);
    EXPECT_EQ(box.CurrentDir(), Slashed(dir.path() / "Sites"));
    DoubleClick(*list, 0);
    EXPECT_EQ(box.CurrentDir(), Slashed(dir.path()));
    // The path box shows the folder without the trailing slash that CurrentDir keeps.
    EXPECT_EQ(Find<QLineEdit>(box, "CurrentPath")->text(), QString::fromStdString(dir.path()));
}

// Entering a folder shows its list from the top, the parent entry in view,
// wherever the previous list was scrolled to.
TEST_F(ChooseDirBoxTest, AnEnteredFolderIsShownFromTheTop) {
    // Sixty folders, d100 to d159, are more than the list can show, so it has room to scroll.
    for (int i = 0; i < 60; ++i)
        dir.Write("Many/d" + std::to_string(100 + i) + "/x", "");
    TChooseDirBox box;
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    box.SetDirectory(Slashed(dir.path() / "Many"));
    auto* list = Find<QListWidget>(box, "DList");
    list->scrollToBottom();
    // The list must really have scrolled, or the check after entering a folder would prove
    // nothing.
    ASSERT_GT(list->verticalScrollBar()->value(), 0);
    // The last row is d159: ".." followed by the sixty sorted names.
    DoubleClick(*list, list->count() - 1);
    EXPECT_EQ(box.CurrentDir(), Slashed(dir.path() / "Many" / "d159"));
    EXPECT_EQ(list->verticalScrollBar()->value(), 0);
}

// A folder too large to list in the memory left: the box says so and the
// dialog stays open, instead of the error crossing Qt's frames.
TEST_F(ChooseDirBoxTest, AFolderTooLargeForMemoryIsShownAndTheDialogStays) {
    // Two thousand subfolders make listing "many" need far more than the 32 KiB allowed below.
    for (int i = 0; i < 2000; ++i)
        fs::create_directories(dir.path() / "many" / ("folder" + std::to_string(i)));
    TChooseDirBox box;
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    box.Start(dir.path().string());
    auto* list = Find<QListWidget>(box, "DList");
    ASSERT_EQ(ListTexts(*list), (QStringList{QStringLiteral(".."), QStringLiteral("many")}));
    // The count of errors that escaped an event handler is taken now, so the check after the limit
    // can compare against it.
    const int escaped = kw::Application::EscapedErrors();
    {
        // The allocation limit holds only inside this block. It is lifted before the checks, which
        // may allocate themselves.
        kwtest::ScopedAllocationLimit memory(32 * 1024);
        DoubleClick(*list, 1);
    }
    EXPECT_EQ(kw::Application::EscapedErrors(), escaped);
    // The failure shows up as exactly one prompt message, and the box stays open.
    EXPECT_EQ(prompts.Messages(), Names{"Out of memory: the command was stopped."});
    EXPECT_TRUE(box.isVisible());
}

// Three cases are checked: a few short names, sixty short names, and sixty names plus one of 120
// characters. Only the last needs a horizontal scroll bar.
TEST_F(ChooseDirBoxTest, TheListScrollsSidewaysOnlyForANameWiderThanIt) {
    struct Row {
        const char* name;
        int folders;
        std::string longName; // one more folder with this name, when given
        bool sideways;
    } rows[] = {
        {"a few short names", 3, "", false},
        {"short names, more than fit", 60, "", false},
        {"one name wider than the list", 60, std::string(120, 'w'), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path folder = dir.path() / row.name;
        for (int i = 0; i < row.folders; ++i)
            fs::create_directories(folder / ("d" + std::to_string(100 + i)));
        if (!row.longName.empty())
            fs::create_directories(folder / row.longName);
        TChooseDirBox box;
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        box.SetDirectory(Slashed(folder));
        auto* list = Find<QListWidget>(box, "DList");
        // A short wait lets the list update its scroll bars after being filled.
        QTest::qWait(20);
        // The vertical bar is expected with 60 folders but not with 3. The figure 20 only serves
        // to tell these two cases apart.
        EXPECT_EQ(list->verticalScrollBar()->isVisible(), row.folders > 20);
        EXPECT_EQ(list->horizontalScrollBar()->isVisible(), row.sideways);
    }
}

TEST_F(ChooseDirBoxTest, NewDirectoryButton) {
    dir.Write("Sites/old/x", "");
    const std::string sites = Slashed(dir.path() / "Sites");
    TChooseDirBox box;
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    box.SetDirectory(sites);
    auto* list = Find<QListWidget>(box, "DList");

    // The queued answer carries spaces around the name. The folder made is "new", so the box trims
    // the input.
    prompts.QueueInput(true, "  new ");
    Click(box, "btNewDir");
    EXPECT_TRUE(fs::is_directory(dir.path() / "Sites" / "new"));
    // The box stays in Sites, and the refilled list sorts "new" ahead of "old".
    EXPECT_EQ(box.CurrentDir(), sites);
    EXPECT_EQ(ListTexts(*list),
              (QStringList{QStringLiteral(".."), QStringLiteral("new"), QStringLiteral("old")}));

    // Cancel leaves the list alone, selection included.
    list->setCurrentRow(2);
    prompts.QueueInput(false);
    Click(box, "btNewDir");
    EXPECT_EQ(list->selectedItems().size(), 1);

    // A second "new" already exists, so creation fails. The message gives the full path, the
    // selection is cleared and the folder is unchanged.
    prompts.QueueInput(true, "new");
    Click(box, "btNewDir");
    EXPECT_EQ(prompts.Messages(), Names{"Cannot create " + sites + "new"});
    EXPECT_TRUE(list->selectedItems().isEmpty());
    EXPECT_EQ(box.CurrentDir(), sites);
}

TEST_F(ChooseDirBoxTest, GoToMyDocuments) {
    TChooseDirBox box;
    box.SetDirectory(Slashed(dir.path()));
    Click(box, "btGoMyDocs");
    // DocumentsFolder may be empty on the test platform. In that case the button leaves the box
    // where it was.
    const std::string documents = kw::NativePath(kw::DocumentsFolder());
    EXPECT_EQ(box.CurrentDir(), documents.empty() ? Slashed(dir.path()) : documents + "/");
}

TEST_F(ChooseDirBoxTest, ChooseDirectoryGivesTheShownFolderOnOkOnly) {
    dir.Write("Web/sub/x", "");
    const std::string web = (dir.path() / "Web").string();
    struct Row {
        const char* name;
        const char* button;
        bool ok;
        std::string dir;
    } rows[] = {
        {"ok", "btOk", true, web + "/"},
        {"cancel", "btCancel", false, web},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        int shown = 0;
        // The modal handler stands in for a user. It drives the dialog, and its return value
        // becomes the result of the dialog's exec.
        kw::ScopedModalHandler handler([&](QDialog& dialog) {
            ++shown;
            auto* box = qobject_cast<TChooseDirBox*>(&dialog);
            EXPECT_NE(box, nullptr);
            EXPECT_EQ(ChooseDirBox, box);
            EXPECT_TRUE(dialog.isVisible());
            // A highlighted entry is not the answer.
            Find<QListWidget>(dialog, "DList")->setCurrentRow(1);
            Click(dialog, row.button);
            return dialog.result();
        });
        std::string chosen = "unset";
        // OK returns true and writes the shown folder with a slash. Cancel returns false and
        // writes the start folder exactly as it was passed in, without a slash.
        EXPECT_EQ(ChooseDirectory(web, chosen), row.ok);
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(chosen, row.dir);
        // Once the dialog closes, the global pointer is null again.
        EXPECT_EQ(ChooseDirBox, nullptr);
    }

    // An empty start is the documents folder, or the root without one.
    kw::ScopedModalHandler handler([](QDialog&) { return int(QDialog::Accepted); });
    std::string chosen;
    ASSERT_TRUE(ChooseDirectory("", chosen));
    const std::string documents = kw::NativePath(kw::DocumentsFolder());
    EXPECT_EQ(chosen, documents.empty() ? "/" : documents + "/");
}

TEST_F(ChooseDirBoxTest, ParentEntryIsDrawnAsItalicTextFurtherLeft) {
    dir.Write("Sites/abc/x", "");
    TChooseDirBox box;
    box.SetDirectory(Slashed(dir.path() / "Sites"));
    const QColor window = box.palette().color(QPalette::Active, QPalette::Base);
    const QColor highlight = box.palette().color(QPalette::Active, QPalette::Highlight);
    // The first column that holds text ink, or -1.
    auto firstInk = [&](int index, QStyle::State state, QColor background) {
        // The item is painted onto black. Any pixel in rows 3 to 16 that differs from the expected
        // background (Base when not selected, Highlight when selected) counts as ink.
        QImage image(200, 20, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter canvas(&image);
        box.DListDrawItem(canvas, index, QRect(0, 0, 200, 20), state);
        canvas.end();
        for (int x = 0; x < 200; ++x)
            for (int y = 3; y < 17; ++y)
                if (image.pixelColor(x, y) != background)
                    return x;
        return -1;
    };
    const int parent = firstInk(0, QStyle::State_None, window);
    const int name = firstInk(1, QStyle::State_None, window);
    // The parent entry's ink starts in column 5 to 9, and folder names start at column 10 or
    // later, whether selected or not.
    EXPECT_GE(parent, 5);
    EXPECT_LT(parent, 10);
    EXPECT_GE(name, 10);
    EXPECT_GE(firstInk(1, QStyle::State_Selected, highlight), 10);
}

TEST(ModifiedFiles, ListsTheNamesOrSaysNothingChangedInItalics) {
    struct Row {
        const char* name;
        Names files;
        QString text;
        bool italic;
    } rows[] = {
        {"changed",
         {"index.html", "page0357.html"},
         QStringLiteral("index.html\npage0357.html"),
         false},
        {"nothing changed", {}, QStringLiteral("No files were modified."), true},
        {"changed again", {"index.html"}, QStringLiteral("index.html"), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        int shown = 0;
        // Checks the dialog's identity, its global pointer, its fixed texts and the read-only,
        // fixed-pitch Files box. It then closes the dialog with its only button.
        kw::ScopedModalHandler handler([&](QDialog& dialog) {
            ++shown;
            auto* window = qobject_cast<TModifiedFiles*>(&dialog);
            EXPECT_NE(window, nullptr);
            EXPECT_EQ(ModifiedFiles, window);
            EXPECT_EQ(dialog.objectName(), QStringLiteral("ModifiedFiles"));
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Modified Files"));
            EXPECT_EQ(Find<QLabel>(dialog, "Label1")->text(),
                      QStringLiteral("Kestrune Weftora re-generates all site files. However, not "
                                     "all files are modified. The files which are modified are "
                                     "listed below:"));
            auto* files = Find<QPlainTextEdit>(dialog, "Files");
            EXPECT_TRUE(files->isReadOnly());
            // The names are joined with newlines, and an empty list shows the italic notice. The
            // third row checks that italics are dropped again after an italic showing.
            EXPECT_EQ(files->toPlainText(), row.text);
            EXPECT_EQ(files->font().italic(), row.italic);
            EXPECT_TRUE(files->font().fixedPitch());
            EXPECT_EQ(Find<QPushButton>(dialog, "Button1")->text(),
                      QStringLiteral("Ok, close me."));
            Click(dialog, "Button1");
            EXPECT_FALSE(dialog.isVisible());
            return dialog.result();
        });
        // Passing a null parent is allowed. The function returns only after the modal dialog
        // closes.
        ShowModifiedFiles(nullptr, row.files);
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(ModifiedFiles, nullptr);
    }
}

TEST(ModifiedFiles, ALongListOpensAtItsTop) {
    // Eighty-two names in all; the last one is made wide with 80 sevens so that both scroll bars
    // are needed.
    Names files{"index.html"};
    for (int i = 0; i < 80; ++i)
        files.push_back("page" + std::to_string(1000 + i) + ".html");
    files.push_back("page" + std::string(80, '7') + ".html");
    int top = -1, left = -1, firstShown = -1;
    kw::ScopedModalHandler handler([&](QDialog& dialog) {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        // The extra wait lets the dialog finish setting its scroll positions before they are read.
        QTest::qWait(20);
        auto* list = Find<QPlainTextEdit>(dialog, "Files");
        top = list->verticalScrollBar()->value();
        left = list->horizontalScrollBar()->value();
        // The text block under the top-left corner must be block 0, which means the first name is
        // in view.
        firstShown = list->cursorForPosition(QPoint(2, 2)).blockNumber();
        return int(QDialog::Accepted);
    });
    ShowModifiedFiles(nullptr, files);
    EXPECT_EQ(top, 0);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(firstShown, 0);
}

namespace {

// The main window with a site of three pages, in a fresh current directory,
// with scripted answers; the dialogs it shows are handed to `onDialog`.
class BuildCommandTest : public ::testing::Test {
protected:
    // The pages are given as title, code and ID. Following PageFileName, the first page becomes
    // index.html and the others page2222.html and page3333.html. RefreshPageList fills the
    // PageList.
    BuildCommandTest() {
        window = std::make_unique<TMain>();
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->Site.Pages = {
            {"One", "first", "1111"}, {"Two", "second", "2222"}, {"Three", "third", "3333"}};
        window->RefreshPageList();
        fs::create_directory(dir.path() / "out");
    }

    // The output folder with a trailing slash, the form used in the confirm text, the status text
    // and LastBuildDir.
    std::string Out() const { return Slashed(dir.path() / "out"); }

    // Triggering the menu action runs the whole build command before this call returns.
    void BuildSite() { Find<QAction>(*window, "mFileBuildSite")->trigger(); }

    // Answers the chooser with `folder` (or Cancel when empty) and closes the
    // modified-files list, noting what it showed.
    void ScriptDialogs(const std::string& folder) {
        handler.reset(); // scoped handlers nest: the old one goes first
        // Copies `folder` by value. Each chooser appearance records its starting folder, then
        // either cancels or moves to `folder` and presses OK.
        handler = std::make_unique<kw::ScopedModalHandler>([this, folder](QDialog& dialog) {
            if (auto* box = qobject_cast<TChooseDirBox*>(&dialog)) {
                chooserStart.push_back(box->CurrentDir());
                if (folder.empty()) {
                    Click(dialog, "btCancel");
                } else {
                    box->SetDirectory(folder);
                    Click(dialog, "btOk");
                }
            } else if (qobject_cast<TModifiedFiles*>(&dialog)) {
                // Records the modified-files text and whether it is italic, then closes the
                // dialog.
                auto* files = Find<QPlainTextEdit>(dialog, "Files");
                listed.push_back(files->toPlainText());
                italic.push_back(files->font().italic());
                Click(dialog, "Button1");
            } else {
                ADD_FAILURE() << "unexpected dialog";
            }
            // The result set by the clicked button becomes the dialog's return value.
            return dialog.result();
        });
    }

    // Members are destroyed in reverse order: the handler first, then the window, then the prompts
    // scope, with the temp folder last.
    kwtest::TempDir dir{true};
    kw::ScriptedPrompts prompts;
    kw::ScopedPrompts usePrompts{prompts};
    std::unique_ptr<TMain> window;
    std::unique_ptr<kw::ScopedModalHandler> handler;
    Names chooserStart;
    QStringList listed;
    std::vector<bool> italic;
};

} // namespace

TEST_F(BuildCommandTest, BuildsCommittedPagesAndReportsTheFolder) {
    auto* list = Find<kw::ListBox>(*window, "PageList");
    // Text typed into the code area of page 1 has not yet been stored. Building must store it
    // before it writes anything.
    list->SetItemIndex(1);
    window->SetCodeAreaText("edited\r\nsecond");
    ScriptDialogs(Out());
    prompts.QueueYesNo(true);
    BuildSite();

    EXPECT_EQ(window->Site.Pages[1].Code, "edited\r\nsecond");
    // The "\r\n" in the code comes out as "<br>" followed by a newline in the page file.
    EXPECT_NE(dir.Read("out/page2222.html").find("edited<br>\nsecond"), std::string::npos);
    const std::string documents = kw::NativePath(kw::DocumentsFolder());
    // LastBuildDir is empty, so the first chooser starts in the documents folder, or at the root
    // when there is none.
    EXPECT_EQ(chooserStart, Names{documents.empty() ? "/" : documents + "/"});
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].caption, "Question");
    EXPECT_EQ(prompts.shown[0].text, "Build site in '" + Out() + "'?");
    // On a first build every file is new, so all three file names are listed.
    EXPECT_EQ(listed, QStringList{QStringLiteral("index.html\npage2222.html\npage3333.html")});
    EXPECT_EQ(italic, std::vector<bool>{false});
    EXPECT_EQ(window->StatusText(), "Site built to " + Out());
    EXPECT_EQ(window->Site.LastBuildDir, Out());

    // The next build starts at the remembered folder; with no change nothing
    // is listed, in italics, and a later change is listed upright again.
    prompts.QueueYesNo(true);
    // The second build changes nothing, and the italic notice is listed. The third follows an edit
    // to page 3 and lists only its file.
    BuildSite();
    window->Site.Pages[2].Code = "changed";
    prompts.QueueYesNo(true);
    BuildSite();
    // The second chooser already starts at the folder the first build remembered.
    EXPECT_EQ(chooserStart[1], Out());
    EXPECT_EQ(listed.mid(1), (QStringList{QStringLiteral("No files were modified."),
                                          QStringLiteral("page3333.html")}));
    EXPECT_EQ(italic, (std::vector<bool>{false, true, false}));
}

// A cancelled chooser shows no question. Answering No to the question writes nothing and keeps
// LastBuildDir and the status text, even though that remembered folder does not exist.
TEST_F(BuildCommandTest, CancelOrNoBuildNothing) {
    window->Site.LastBuildDir = "/remembered/";
    window->SetStatusText("before");
    ScriptDialogs("");
    BuildSite();
    EXPECT_TRUE(prompts.shown.empty());

    ScriptDialogs(Out());
    prompts.QueueYesNo(false);
    BuildSite();
    EXPECT_EQ(chooserStart, (Names{"/remembered/", "/remembered/"}));
    EXPECT_EQ(prompts.shown.size(), 1u);
    EXPECT_TRUE(listed.isEmpty());
    EXPECT_EQ(window->Site.LastBuildDir, "/remembered/");
    EXPECT_EQ(window->StatusText(), "before");
    EXPECT_TRUE(fs::is_empty(dir.path() / "out"));
}

TEST_F(BuildCommandTest, AFileErrorStopsTheBuildWithAMessage) {
    // A folder named page2222.html blocks that page's file from being written.
    fs::create_directory(dir.path() / "out" / "page2222.html");
    window->SetStatusText("before");
    ScriptDialogs(Out());
    prompts.QueueYesNo(true);
    BuildSite();
    const Names messages = prompts.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("page2222.html"), std::string::npos) << messages[0];
    EXPECT_TRUE(listed.isEmpty());
    EXPECT_EQ(window->StatusText(), "before");
    // LastBuildDir is already set to the chosen folder although the build failed, and index.html,
    // written before the failing page, is left in place.
    EXPECT_EQ(window->Site.LastBuildDir, Out());
    EXPECT_TRUE(fs::exists(dir.path() / "out" / "index.html"));
}

// A page whose output is larger than the memory left stops the build with a
// plain box; the site is kept whole and builds once memory is back.
TEST_F(BuildCommandTest, RunningOutOfMemoryStopsTheBuildAndKeepsTheSite) {
    // A 1 MiB page under a 256 KiB allocation limit cannot be built.
    const std::string big(1 << 20, 'x');
    window->Site.Pages[1].Code = big;
    window->SetStatusText("before");
    ScriptDialogs(Out());
    prompts.QueueYesNo(true);
    const int escaped = kw::Application::EscapedErrors();
    {
        kwtest::ScopedAllocationLimit memory(256 * 1024);
        // The action is triggered from the event loop, so an error leaving its slot would be
        // counted by EscapedErrors.
        kwtest::TriggerFromEventLoop(*Find<QAction>(*window, "mFileBuildSite"));
    }
    EXPECT_EQ(kw::Application::EscapedErrors(), escaped);
    EXPECT_EQ(prompts.Messages(), Names{"Out of memory: the command was stopped."});
    EXPECT_TRUE(listed.isEmpty());
    EXPECT_EQ(window->StatusText(), "before");
    // The page code survives intact, and once the limit is gone the same build succeeds and shows
    // its list once.
    EXPECT_TRUE(window->Site.Pages[1].Code == big);

    prompts.QueueYesNo(true);
    BuildSite();
    EXPECT_EQ(window->StatusText(), "Site built to " + Out());
    EXPECT_EQ(listed.size(), 1);
}

// A build into a folder on a disk that cannot hold it (no space, no inode)
// stops at the first page with the system's reason and no success text, and
// leaves every page file either as it was or as built, never in part.
TEST_F(BuildCommandTest, ABuildIntoAFullFolderLeavesEveryPageOldOrNew) {
    // Reads every file in `folder` into a map from file name to its exact bytes.
    auto pages = [](const fs::path& folder) {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(folder)) {
            std::ifstream f(entry.path(), std::ios::binary);
            files[entry.path().filename().string()] =
                std::string(std::istreambuf_iterator<char>(f), {});
        }
        return files;
    };
    // Each shortage kind in kShortages is tried on a small mounted disk. The test is skipped where
    // such a disk cannot be mounted.
    for (const kwtest::Shortage& shortage : kwtest::kShortages) {
        SCOPED_TRACE(shortage.name);
        kwtest::SmallTmpfs disk;
        if (!disk.Mounted())
            GTEST_SKIP() << disk.WhyNot();
        const fs::path out = disk.path() / "out";
        fs::create_directory(out);
        // A first build of short pages gives the old files on the small disk.
        for (TPage& page : window->Site.Pages)
            page.Code = "short";
        ScriptDialogs(Slashed(out));
        prompts.QueueYesNo(true);
        BuildSite();
        const auto before = pages(out);
        ASSERT_EQ(before.size(), 3u);

        // Longer pages, each needing more room than its old file frees; what
        // they become is seen in a folder on the ordinary disk.
        for (TPage& page : window->Site.Pages)
            page.Code = std::string(6000, 'x');
        // The 6000-byte pages are first built into a folder on the ordinary disk, which gives the
        // expected new contents for each file.
        const fs::path reference = dir.path() / ("reference " + std::string(shortage.name));
        fs::create_directory(reference);
        ScriptDialogs(Slashed(reference));
        prompts.QueueYesNo(true);
        BuildSite();
        const auto built = pages(reference);

        // Fills the small disk in the way this shortage names, before the real build.
        disk.UseUp(shortage);
        window->SetStatusText("before");
        prompts.shown.clear();
        listed.clear();
        ScriptDialogs(Slashed(out));
        prompts.QueueYesNo(true);
        BuildSite();
        const Names messages = prompts.Messages();
        ASSERT_EQ(messages.size(), 1u);
        // The single message starts with the output folder path and contains the system's text for
        // ENOSPC.
        EXPECT_EQ(messages[0].rfind(out.string() + "/", 0), 0u) << messages[0];
        EXPECT_NE(messages[0].find(std::strerror(ENOSPC)), std::string::npos) << messages[0];
        EXPECT_EQ(window->StatusText(), "before");
        EXPECT_TRUE(listed.isEmpty());
        const auto after = pages(out);
        // Only the three page names may remain in the folder, so no stray extra files are left
        // behind.
        ASSERT_EQ(disk.Names(out), (Names{"index.html", "page2222.html", "page3333.html"}));
        for (const auto& [name, content] : after) {
            SCOPED_TRACE(name);
            // Each file must be wholly the old version or wholly the new one.
            EXPECT_TRUE(content == before.at(name) || content == built.at(name))
                << content.size() << " bytes, neither the old page nor the new one";
        }
    }
}

TEST_F(BuildCommandTest, AnOversizedPageStopsTheBuildWithABoxAndKeepsTheSite) {
    // A 4096-character site title used by 100000 "[sitetitle]" tags expands to 409,600,000 bytes,
    // about 390 MiB, which is over the 256 MiB cap.
    window->Site.Title = std::string(4096, 's');
    std::string code;
    for (int i = 0; i < 100000; ++i)
        code += "[sitetitle]";
    window->Site.Pages[1].Code = code;
    window->SetStatusText("before");
    ScriptDialogs(Out());
    prompts.QueueYesNo(true);
    BuildSite();
    EXPECT_EQ(prompts.Messages(),
              Names{"The page \"Two\" (page2222.html) would be larger than 256 MiB; the build "
                    "stops at this page."});
    EXPECT_TRUE(listed.isEmpty());
    EXPECT_EQ(window->StatusText(), "before");
    EXPECT_EQ(window->Site.Pages.size(), 3u);
    EXPECT_EQ(window->Site.Pages[1].Code, code);
    // index.html comes before the oversized page and is written; page2222.html is never created.
    EXPECT_TRUE(fs::exists(dir.path() / "out" / "index.html"));
    EXPECT_FALSE(fs::exists(dir.path() / "out" / "page2222.html"));
}

TEST_F(BuildCommandTest, AboutBox) {
    int shown = 0;
    // Checks the about box's fixed size (its minimum equals its maximum), the bold name label, the
    // 125x57 logo with a mask, and the read-only address field.
    kw::ScopedModalHandler aboutHandler([&](QDialog& dialog) {
        ++shown;
        EXPECT_EQ(qobject_cast<TAboutBox*>(&dialog), AboutBox);
        EXPECT_EQ(dialog.objectName(), QStringLiteral("AboutBox"));
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("About Kestrune Weftora"));
        EXPECT_EQ(dialog.size(), QSize(413, 269));
        EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
        auto* name = Find<QLabel>(dialog, "Label1");
        EXPECT_EQ(name->text(), QStringLiteral("Kestrune Weftora"));
        EXPECT_TRUE(name->font().bold());
        EXPECT_EQ(Find<QLabel>(dialog, "Label2")->text(), QStringLiteral("version 1.0"));
        const QPixmap logo = Find<QLabel>(dialog, "Image1")->pixmap();
        EXPECT_EQ(logo.size(), QSize(125, 57));
        EXPECT_FALSE(logo.mask().isNull());
        auto* address = Find<QLineEdit>(dialog, "Edit1");
        EXPECT_EQ(address->text(), kw::ToQt(ProductWebAddress));
        EXPECT_TRUE(address->isReadOnly());
        // Typing into the read-only address field leaves its text unchanged.
        QTest::keyClicks(address, QStringLiteral("typed"));
        EXPECT_EQ(address->text(), kw::ToQt(ProductWebAddress));
        EXPECT_EQ(Find<QPushButton>(dialog, "btClose")->text(), QStringLiteral("&Close"));
        Click(dialog, "btClose");
        return dialog.result();
    });
    Find<QAction>(*window, "mHelpAbout")->trigger();
    EXPECT_EQ(shown, 1);
    // Closing the box clears the global AboutBox pointer.
    EXPECT_EQ(AboutBox, nullptr);
}
