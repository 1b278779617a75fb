/*
 * Drives the program's main window end to end with Qt's test tools: start-up and shut-down against
 * the settings file "config.txt", the window's components and menus, committing typed code when
 * the page selection changes, and how page list items are painted. Each test gets a fresh TempDir
 * as its current directory and a ScriptedPrompts installed through ScopedPrompts, so messages are
 * recorded in prompts.shown and compared with prompts.Messages() rather than shown on screen. A
 * test makes the window with Start, which waits until it is exposed, and ends it with reset; the
 * global Main points at the window only between the two, and destruction is the point at which the
 * settings are written back, so the file is read right after reset.
 */
#include "catalogue/ExtrasCatalogue.h"
#include "editor/forms/TMain.h"
#include "platform/Prompts.h"
#include "platform/qt/ListBox.h"
#include "platform/qt/QtText.h"
#include "tests/support/AllocationLimit.h"
#include "tests/support/SmallTmpfs.h"
#include "tests/support/TempDir.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTest>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>

namespace {

// This is the whole file a first start writes: one root block holding exactly these six keys in
// this order, every line ending in CR LF. Other tests build their expected files from it.
constexpr const char* kSixKeys = "Sub;#root# \"\";\r\n"
                                 "WindowLeft \"10\";\r\n"
                                 "WindowTop \"10\";\r\n"
                                 "WindowWidth \"600\";\r\n"
                                 "WindowHeight \"400\";\r\n"
                                 "WindowMaximized \"No\";\r\n"
                                 "PageListWidth \"127\";\r\n"
                                 "End\r\n";

// Each test runs the window in a fresh current directory, where it reads
// and writes "config.txt", with scripted prompts.
class MainWindowTest : public ::testing::Test {
protected:
    // Showing the window and waiting until it is exposed gives it its real geometry before any
    // test reads bounds. EXPECT rather than ASSERT is used because gtest's ASSERT macros can only
    // be used in functions returning void.
    std::unique_ptr<TMain> Start() {
        auto window = std::make_unique<TMain>();
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }

    // Looks a child up by object name; when it is missing the test fails with that name in the
    // message, and null is returned.
    template <class T> static T* Find(QWidget& window, const char* name) {
        T* child = window.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }

    // Combines pos(), which Qt reports for the frame, with size(), which is the client area; every
    // expected rectangle in these tests is compared against this pair.
    static QRect Bounds(const TMain& w) { return QRect(w.pos(), w.size()); }

    kwtest::TempDir dir{true};
    kw::ScriptedPrompts prompts;
    // Declared after the prompts object, so it is destroyed first and the prompts it refers to
    // outlive it.
    kw::ScopedPrompts usePrompts{prompts};
};

} // namespace

TEST_F(MainWindowTest, FirstStartWithoutSettings) {
    auto w = Start();
    // While the window lives, the global Main points at it; after reset it is null again.
    EXPECT_EQ(Main, w.get());
    // With no settings file the window starts at 10,10 with 600 by 400, not maximised.
    EXPECT_EQ(Bounds(*w), QRect(10, 10, 600, 400));
    EXPECT_FALSE(w->isMaximized());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Kestrune Weftora"));
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("Kestrune Weftora"));
    // The status bar's current message and the window's own status text hold the same welcome
    // words.
    EXPECT_EQ(w->StatusText(), "Welcome to Kestrune Nortide!");
    EXPECT_EQ(Find<QStatusBar>(*w, "StatusBar1")->currentMessage(),
              QStringLiteral("Welcome to Kestrune Nortide!"));
    EXPECT_EQ(w->TopBarCaption(), "");
    EXPECT_EQ(w->CodeAreaText(), "");
    EXPECT_EQ(w->CurrentPage, -1);
    EXPECT_EQ(w->SiteFileName, "");
    EXPECT_EQ(w->Site.Title, "Untitled Site");
    EXPECT_EQ(w->Site.Theme.Title, "(default)");
    EXPECT_EQ(Find<kw::ListBox>(*w, "PageList")->Count(), 0);
    // A missing settings file is not reported: no message at all is shown.
    EXPECT_TRUE(prompts.shown.empty());

    // Destroying the window writes the settings, so the file holds the six defaults right after
    // this.
    w.reset();
    EXPECT_EQ(Main, nullptr);
    EXPECT_EQ(dir.Read("config.txt"), kSixKeys);
}

TEST_F(MainWindowTest, StartUpBuildsTheExtrasCatalogueAndGoesOnPastBadOnes) {
    // The bad module's info.txt has no Name entry while the good one has one.
    dir.Write("extras/bad/info.txt", "Sub;#root# \"\";\r\nTitle \"no name\";\r\nEnd\r\n");
    dir.Write("extras/good/info.txt", "Sub;#root# \"\";\r\nName \"good\";\r\nEnd\r\n");
    // The catalogue is a global that other tests may already have filled, so it is emptied and
    // start-up has to build it again.
    ExtrasCatalogue.clear();
    auto w = Start();
    // The folder appears in the message with a backslash between its parts, as the message text
    // writes it.
    EXPECT_EQ(prompts.Messages(),
              std::vector<std::string>{"Extra module in extras\\bad has invalid info.txt file"});
    // The bad module is skipped rather than stopping the scan: only the good one is listed, and
    // start-up still reaches the welcome status.
    ASSERT_EQ(ExtrasCatalogue.size(), 1u);
    EXPECT_EQ(ExtrasCatalogue[0].Name, "good");
    EXPECT_EQ(w->StatusText(), "Welcome to Kestrune Nortide!");
}

TEST_F(MainWindowTest, OtherEntriesAndTitlePrefixSurvive) {
    // The file holds an unknown key, a nested Sub block and a TitlePrefix written as "My\+", which
    // the title below shows read as "My" followed by a space.
    dir.Write("config.txt", "Sub;#root# \"\";\r\n"
                            "Foo \"bar\";\r\n"
                            "WindowWidth \"700\";\r\n"
                            "TitlePrefix \"My\\+\";\r\n"
                            "Sub;Group \"g\";\r\n"
                            "X \"1\";\r\n"
                            "End\r\n"
                            "End\r\n");
    auto w = Start();
    // Only the width was given, so left, top and height take their defaults of 10, 10 and 400.
    EXPECT_EQ(Bounds(*w), QRect(10, 10, 700, 400));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("My Kestrune Weftora"));
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("My Kestrune Weftora"));
    w.reset();
    // Every entry already in the file is kept in place and spelled as it was, the nested group and
    // the escaped prefix included; the keys that were missing are added in their fixed order just
    // before the root's End.
    EXPECT_EQ(dir.Read("config.txt"), "Sub;#root# \"\";\r\n"
                                      "Foo \"bar\";\r\n"
                                      "WindowWidth \"700\";\r\n"
                                      "TitlePrefix \"My\\+\";\r\n"
                                      "Sub;Group \"g\";\r\n"
                                      "X \"1\";\r\n"
                                      "End\r\n"
                                      "WindowLeft \"10\";\r\n"
                                      "WindowTop \"10\";\r\n"
                                      "WindowHeight \"400\";\r\n"
                                      "WindowMaximized \"No\";\r\n"
                                      "PageListWidth \"127\";\r\n"
                                      "End\r\n");
}

// "config.txt" is read from the current directory, where a file of that
// name may be anything: one with bytes but no setting in it is read as no
// settings and left as it is on the way out. An empty one is the program's.
TEST_F(MainWindowTest, AConfigFileHoldingNoSettingsIsLeftAsItIs) {
    // Each row gives the bytes put into config.txt and whether shut-down is expected to rewrite
    // them.
    struct Row {
        const char* name;
        std::string bytes;
        bool written;
    } rows[] = {
        {"a text note", "Meeting at ten\r\nBring the WindowWidth figures\r\n", false},
        {"another program's store file", "Sub;#root# \"\";\r\nServer \"x\";\r\nEnd\r\n", false},
        {"bytes of no text",
         std::string("\x7f"
                     "ELF\0\x01\xff\r\n\x1a",
                     10),
         false},
        {"an empty file", "", true},
    };
    // Each row starts a fresh window and resizes it to 700 by 500, so a rewrite shows up as
    // WindowWidth "700" in the file.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        dir.Write("config.txt", row.bytes);
        auto w = Start();
        // Whatever the bytes, start-up falls back to the default bounds.
        EXPECT_EQ(Bounds(*w), QRect(10, 10, 600, 400));
        w->resize(700, 500);
        w.reset();
        // Content that holds no settings raises no message on the way in or out.
        EXPECT_TRUE(prompts.shown.empty());
        const std::string after = dir.Read("config.txt");
        // Only the empty file is rewritten; the others must come back byte for byte.
        if (row.written)
            EXPECT_NE(after.find("WindowWidth \"700\";"), std::string::npos) << after;
        else
            EXPECT_EQ(after, row.bytes);
    }
}

// A settings file that could not be read whole may hold anything, the
// prefix the program never writes included: start-up shows why, and the
// way out leaves the file as it is.
TEST_F(MainWindowTest, ASettingsFileThatFailedToReadIsLeftAsItIs) {
    // 1 << 20 is 1,048,576 bytes of 'n', so reading the file whole needs about a megabyte; the
    // TitlePrefix shows whether anything from it was applied.
    const std::string settings = "Sub;#root# \"\";\r\nTitlePrefix \"My\\+\";\r\nNotes \"" +
                                 std::string(1 << 20, 'n') + "\";\r\nEnd\r\n";
    dir.Write("config.txt", settings);
    std::unique_ptr<TMain> w;
    {
        // Far below the megabyte the file needs, far above what the window
        // needs for anything else.
        kwtest::ScopedAllocationLimit memory(256 * 1024);
        // Start-up, including the settings read, runs under the limit; the limit is lifted again
        // at the closing brace.
        w = Start();
    }
    // The failed read reaches the user only as the out-of-memory message, and start-up goes on.
    EXPECT_EQ(prompts.Messages(),
              std::vector<std::string>{"Out of memory: the command was stopped."});
    // The title has no prefix, so nothing from the partly read file was applied.
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Kestrune Weftora"));
    w->resize(700, 500);
    w.reset();
    // Even after a resize, shut-down leaves the unread file exactly as it was.
    EXPECT_EQ(dir.Read("config.txt"), settings);
}

TEST_F(MainWindowTest, BadNumbersTakeTheirDefaults) {
    // Each value is malformed in its own way: trailing letters after digits, no digits, an empty
    // string and a lower-case "yes".
    dir.Write("config.txt", "Sub;#root# \"\";\r\n"
                            "WindowLeft \"12x\";\r\n"
                            "WindowTop \"30\";\r\n"
                            "WindowWidth \"abc\";\r\n"
                            "WindowHeight \"\";\r\n"
                            "WindowMaximized \"yes\";\r\n"
                            "End\r\n");
    auto w = Start();
    // Left falls back to 10 even though "12x" begins with digits, the valid top of 30 is kept, and
    // width and height take 600 and 400; "yes" does not count as "Yes".
    EXPECT_EQ(Bounds(*w), QRect(10, 30, 600, 400));
    EXPECT_FALSE(w->isMaximized());
    w.reset();
    // Rejected values are written back as their defaults, in the fixed key order, with
    // PageListWidth added.
    EXPECT_EQ(dir.Read("config.txt"), "Sub;#root# \"\";\r\n"
                                      "WindowLeft \"10\";\r\n"
                                      "WindowTop \"30\";\r\n"
                                      "WindowWidth \"600\";\r\n"
                                      "WindowHeight \"400\";\r\n"
                                      "WindowMaximized \"No\";\r\n"
                                      "PageListWidth \"127\";\r\n"
                                      "End\r\n");
}

TEST_F(MainWindowTest, MaximisedRoundTripKeepsNormalBounds) {
    dir.Write("config.txt", "Sub;#root# \"\";\r\n"
                            "WindowLeft \"50\";\r\n"
                            "WindowTop \"60\";\r\n"
                            "WindowWidth \"500\";\r\n"
                            "WindowHeight \"300\";\r\n"
                            "WindowMaximized \"Yes\";\r\n"
                            "End\r\n");
    auto w = Start();
    // "Yes" starts the window maximised.
    EXPECT_TRUE(w->isMaximized());
    w.reset();
    const std::string written = dir.Read("config.txt");
    // The written bounds are the normal ones read at start, not the maximised geometry, and the
    // flag stays "Yes".
    EXPECT_NE(written.find("WindowLeft \"50\";\r\nWindowTop \"60\";\r\nWindowWidth \"500\";\r\n"
                           "WindowHeight \"300\";\r\nWindowMaximized \"Yes\";\r\n"),
              std::string::npos)
        << written;

    // A second start from what the first one wrote: leaving the maximised state returns to 50, 60,
    // 500 by 300.
    w = Start();
    EXPECT_TRUE(w->isMaximized());
    w->showNormal();
    // Window state changes arrive through the event loop, so a short wait lets the geometry settle
    // before it is read.
    QTest::qWait(20);
    EXPECT_EQ(Bounds(*w), QRect(50, 60, 500, 300));
}

TEST_F(MainWindowTest, ClosingWhileMaximisedWritesNormalBounds) {
    auto w = Start();
    w->showMaximized();
    QTest::qWait(20);
    ASSERT_TRUE(w->isMaximized());
    // The maximised geometry must differ from the normal bounds, so the 10, 10, 600 by 400 in the
    // file can only come from the remembered normal bounds.
    ASSERT_NE(Bounds(*w), QRect(10, 10, 600, 400));
    w->close();
    w.reset();
    std::string expected = kSixKeys;
    // Only the flag differs from a first start's file: "\"No\"" is four characters with its quotes
    // and becomes "\"Yes\"".
    expected.replace(expected.find("\"No\""), 4, "\"Yes\"");
    EXPECT_EQ(dir.Read("config.txt"), expected);
}

TEST_F(MainWindowTest, BoundsNoDesktopCanShowAreFittedIntoIt) {
    // The primary screen's available area, which leaves out areas the desktop reserves.
    const QRect desktop = QGuiApplication::primaryScreen()->availableGeometry();
    // The rows use 100000 as a size no desktop reaches; this assertion keeps that true.
    ASSERT_LT(desktop.width(), 100000);
    // written is what goes into the file, applied is what the window must take; bounds that only
    // partly leave the desktop are kept, while bounds larger than it become the whole available
    // area.
    struct Row {
        const char* name;
        QRect written;
        QRect applied;
    } rows[] = {
        {"ordinary", QRect(50, 60, 500, 300), QRect(50, 60, 500, 300)},
        {"partly off the desktop", QRect(desktop.right() - 100, -50, 500, 300),
         QRect(desktop.right() - 100, -50, 500, 300)},
        {"far too large", QRect(desktop.x(), desktop.y(), 100000, 100000), desktop},
        {"far too large and far off", QRect(-50000, 20, 100000, 100000), desktop},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Only the four bound keys are written, so the maximised flag takes its default.
        dir.Write("config.txt", "Sub;#root# \"\";\r\n"
                                "WindowLeft \"" +
                                    std::to_string(row.written.x()) +
                                    "\";\r\n"
                                    "WindowTop \"" +
                                    std::to_string(row.written.y()) +
                                    "\";\r\n"
                                    "WindowWidth \"" +
                                    std::to_string(row.written.width()) +
                                    "\";\r\n"
                                    "WindowHeight \"" +
                                    std::to_string(row.written.height()) +
                                    "\";\r\n"
                                    "End\r\n");
        auto w = Start();
        // The window's frame origin and client size must equal the applied rectangle.
        EXPECT_EQ(Bounds(*w), row.applied);
        w.reset();
        // What was applied is what the next start reads.
        EXPECT_NE(dir.Read("config.txt")
                      .find("WindowWidth \"" + std::to_string(row.applied.width()) + "\""),
                  std::string::npos);
    }
}

TEST_F(MainWindowTest, UnwritableSettingsAreLostSilently) {
    // A directory in the file's place can be neither read as settings nor replaced by a file.
    std::filesystem::create_directory(dir.path() / "config.txt");
    auto w = Start();
    w.reset();
    // Neither start-up nor shut-down reports this; unlike a full disk, the loss is silent.
    EXPECT_TRUE(prompts.shown.empty());
}

// Settings the disk cannot hold (no space, no inode): on the way out the
// system's reason is shown, and the old file stays as it was with nothing
// beside it.
TEST_F(MainWindowTest, SettingsTheDiskCannotHoldKeepTheOldFile) {
    // Each shortage runs on its own small tmpfs; the file is written by relative name and then
    // listed under disk.path(), so the test relies on the disk being the current directory.
    for (const kwtest::Shortage& shortage : kwtest::kShortages) {
        SCOPED_TRACE(shortage.name);
        kwtest::SmallTmpfs disk(true);
        // Where such a disk cannot be mounted the whole test is skipped with the reason.
        if (!disk.Mounted())
            GTEST_SKIP() << disk.WhyNot();
        std::ofstream("config.txt", std::ios::binary) << kSixKeys;
        auto w = Start();
        w->resize(700, 500);
        // The disk is filled only after start-up, so reading works and only the write at shut-down
        // fails.
        disk.UseUp(shortage);
        // Messages from start-up are dropped so that only those from shut-down are compared.
        prompts.shown.clear();
        w.reset();
        EXPECT_EQ(prompts.Messages(),
                  std::vector<std::string>{std::string("config.txt: ") + std::strerror(ENOSPC)});
        std::ifstream f("config.txt", std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(f), {}), kSixKeys);
        // Only config.txt is left in the folder: nothing written beside it during the failed save
        // may remain.
        EXPECT_EQ(disk.Names(disk.path()), std::vector<std::string>{"config.txt"});
    }
}

TEST_F(MainWindowTest, ComponentsAsDesigned) {
    auto w = Start();
    EXPECT_EQ(w->objectName(), QStringLiteral("Main"));
    EXPECT_FALSE(w->windowIcon().isNull());
    auto* panel = Find<QWidget>(*w, "Panel1");
    EXPECT_EQ(panel->palette().color(QPalette::Window), QColor(0x31, 0x5A, 0x7B));
    auto* topBar = Find<QLabel>(*w, "TopBar");
    EXPECT_EQ(topBar->palette().color(QPalette::Window), QColor(0x8E, 0xB4, 0xD2));
    // The heights checked here and below are exact pixel values the layout must keep.
    EXPECT_EQ(topBar->height(), 26);
    EXPECT_TRUE(topBar->alignment() & Qt::AlignLeft);
    auto* list = Find<kw::ListBox>(*w, "PageList");
    EXPECT_EQ(list->width(), 127);
    EXPECT_EQ(list->contextMenuPolicy(), Qt::CustomContextMenu);
    auto* code = Find<QPlainTextEdit>(*w, "PageCode");
    EXPECT_EQ(code->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(code->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    EXPECT_EQ(code->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    EXPECT_EQ(Find<QStatusBar>(*w, "StatusBar1")->height(), 20);
    // The window's menu bar is the child named MainMenu1.
    EXPECT_EQ(w->menuBar(), Find<QMenuBar>(*w, "MainMenu1"));

    // Hovering over menu items must not wipe the status text.
    QStatusTipEvent tip(QString{});
    // An empty status tip sent to a plain QMainWindow would make it show that empty tip in its
    // status bar; the welcome text must still be there afterwards.
    QApplication::sendEvent(w.get(), &tip);
    EXPECT_EQ(w->StatusText(), "Welcome to Kestrune Nortide!");
}

TEST_F(MainWindowTest, MenusHoldEveryItemInOrder) {
    struct Item {
        const char* name;
        const char* caption; // null for a separator
        const char* shortcut;
    };
    struct Menu {
        const char* name;
        const char* title;
        std::vector<Item> items;
    };
    // Four menus are listed: the three bar menus in bar order, then PageListPopup, which has no
    // title and is not on the bar. Separators carry object names too, and a null caption marks
    // them.
    const Menu menus[] = {
        {"mFile",
         "&File",
         {{"mFileNew", "&New", "Ctrl+N"},
          {"mFileOpen", "&Open...", "Ctrl+O"},
          {"mFileSave", "&Save", "Ctrl+S"},
          {"mFileSaveAs", "Save &as...", "Ctrl+Shift+S"},
          {"MenuItem1", nullptr, ""},
          {"mFileBuildSite", "Build site...", "F11"},
          {"MenuItem3", nullptr, ""},
          {"mFileQuit", "&Quit", ""}}},
        {"mFileSite",
         "&Site",
         {{"mSiteAddPage", "&Add page", ""},
          {"mSiteRemovePage", "&Remove page", ""},
          {"mSiteRenamePage", "Re&name page...", ""},
          {"MenuItem2", nullptr, ""},
          {"mFileRenameSite", "Rename site...", ""},
          {"mSiteSetTheme", "Set theme...", ""},
          {"mSiteSetBottomLine", "Set bottom line...", ""},
          {"mSiteSetExtras", "Set extras...", ""}}},
        {"mFileHelp",
         "&Help",
         {{"mHelpHelp", "&Help...", ""},
          {"MenuItem4", nullptr, ""},
          {"mHelpAbout", "&About...", ""}}},
        {"PageListPopup",
         "",
         {{"mPageListPopupAdd", "Add", ""},
          {"mPageListPopupRemove", "Remove", ""},
          {"mPageListPopupRename", "Rename...", ""},
          {"MenuItem8", nullptr, ""},
          {"mPageListPopupMoveUp", "Move up", ""},
          {"mPageListPopupMoveDown", "Move down", ""}}},
    };
    auto w = Start();
    QList<QAction*> bar = w->menuBar()->actions();
    ASSERT_EQ(bar.size(), 3);
    // All four menus are checked by name, but only the first three against the bar's actions.
    for (int m = 0; m < 4; ++m) {
        const Menu& menu = menus[m];
        SCOPED_TRACE(menu.name);
        auto* qmenu = Find<QMenu>(*w, menu.name);
        ASSERT_NE(qmenu, nullptr);
        EXPECT_EQ(qmenu->title(), QString::fromLatin1(menu.title));
        if (m < 3) {
            EXPECT_EQ(bar[m], qmenu->menuAction());
        }
        const QList<QAction*> actions = qmenu->actions();
        // The count must match exactly, so an added or missing item fails before the item checks.
        ASSERT_EQ(actions.size(), static_cast<qsizetype>(menu.items.size()));
        for (size_t i = 0; i < menu.items.size(); ++i) {
            const Item& item = menu.items[i];
            SCOPED_TRACE(item.name);
            QAction* a = actions[static_cast<qsizetype>(i)];
            EXPECT_EQ(a->objectName(), QString::fromLatin1(item.name));
            EXPECT_EQ(a->isSeparator(), item.caption == nullptr);
            if (item.caption) {
                EXPECT_EQ(a->text(), QString::fromLatin1(item.caption));
            }
            // An empty shortcut string gives an empty key sequence, so items listed without one
            // must have none.
            EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(item.shortcut)));
            // Every item starts enabled, even with no page selected.
            EXPECT_TRUE(a->isEnabled());
        }
    }
}

TEST_F(MainWindowTest, SelectingAPageCommitsTheEditedTextIntoThePageShown) {
    auto w = Start();
    // Titles and code are set on the site directly, and page 0 keeps the code a new page is given.
    w->AddNewPage();
    w->AddNewPage();
    w->Site.Pages[0].Title = "Home";
    w->Site.Pages[1].Title = "Roses";
    w->Site.Pages[1].Code = "rose\r\ncode";
    // The list shows titles only after this refresh.
    w->RefreshPageList();
    auto* list = Find<kw::ListBox>(*w, "PageList");
    auto* code = Find<QPlainTextEdit>(*w, "PageCode");
    ASSERT_EQ(list->Count(), 2);
    // Adding pages leaves the list without a selection.
    EXPECT_EQ(list->ItemIndex(), -1);
    EXPECT_EQ(w->CurrentPage, -1);

    // Clicking the centre of a row's rectangle in the viewport selects through the same path a
    // user's click takes.
    auto click = [&](int row) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
    };
    click(0);
    EXPECT_EQ(w->CurrentPage, 0);
    // Page 0 shows the default code, which names "Untitled Page", the title it had when it was
    // added, not "Home".
    EXPECT_EQ(w->CodeAreaText(), "Place [i]Untitled Page[/i]'s code here!");
    // The caption is two spaces, then the page title and the site title, each in double quotes.
    EXPECT_EQ(w->TopBarCaption(), "  Editing \"Home\" of \"Untitled Site\"");

    code->setFocus();
    code->selectAll();
    QTest::keyClicks(code, QStringLiteral("line one"));
    // Return is typed between the lines; the check after the next click shows it stored as CR LF.
    QTest::keyClick(code, Qt::Key_Return);
    QTest::keyClicks(code, QStringLiteral("line two"));
    // Selecting page 1 first commits the edited text into page 0, then loads page 1's code into
    // the area.
    click(1);
    EXPECT_EQ(w->Site.Pages[0].Code, "line one\r\nline two");
    EXPECT_EQ(w->Site.Pages[1].Code, "rose\r\ncode");
    EXPECT_EQ(w->CodeAreaText(), "rose\r\ncode");
    EXPECT_EQ(w->CurrentPage, 1);
    EXPECT_EQ(list->ItemIndex(), 1);
    EXPECT_EQ(w->TopBarCaption(), "  Editing \"Roses\" of \"Untitled Site\"");

    // The commit before saving: same selection, the text goes into the shown
    // page and the caption takes the current site title.
    w->Site.Title = "Garden";
    code->selectAll();
    QTest::keyClicks(code, QStringLiteral("new roses"));
    // Running the handler with the selection unchanged still commits the text into the page shown
    // and rebuilds the caption from the current site title.
    w->PageListSelectionChange();
    EXPECT_EQ(w->Site.Pages[1].Code, "new roses");
    EXPECT_EQ(w->Site.Pages[0].Code, "line one\r\nline two");
    EXPECT_EQ(w->TopBarCaption(), "  Editing \"Roses\" of \"Garden\"");
}

// A caption wider than the window is cut off; it never widens the window.
TEST_F(MainWindowTest, LongCaptionDoesNotWidenTheWindow) {
    auto w = Start();
    w->AddNewPage();
    // A title of 300 'W' characters, wide in most fonts, so its caption is far wider than the
    // window.
    w->Site.Pages[0].Title = std::string(300, 'W');
    w->RefreshPageList();
    Find<kw::ListBox>(*w, "PageList")->SetItemIndex(0);
    // The wait lets the layout react to the new caption before the width is read.
    QTest::qWait(50);
    EXPECT_EQ(w->width(), 600);
    // The minimum size hint stays below 600, so the caption cannot force the window wider.
    EXPECT_LT(w->minimumSizeHint().width(), 600);
}

TEST_F(MainWindowTest, TextTypedWithNoPageShownIsDropped) {
    auto w = Start();
    w->AddNewPage();
    auto* list = Find<kw::ListBox>(*w, "PageList");
    auto* code = Find<QPlainTextEdit>(*w, "PageCode");
    code->setFocus();
    QTest::keyClicks(code, QStringLiteral("belongs nowhere"));
    // With no page selected, running the handler drops the typed text and empties both the code
    // area and the caption.
    w->PageListSelectionChange();
    EXPECT_EQ(w->CodeAreaText(), "");
    EXPECT_EQ(w->TopBarCaption(), "");
    EXPECT_EQ(w->CurrentPage, -1);

    // Text typed while nothing is selected is still dropped when a page is then selected: page 0
    // keeps its default code.
    QTest::keyClicks(code, QStringLiteral("still nowhere"));
    list->SetItemIndex(0);
    EXPECT_EQ(w->Site.Pages[0].Code, "Place [i]Untitled Page[/i]'s code here!");
    EXPECT_EQ(w->CodeAreaText(), "Place [i]Untitled Page[/i]'s code here!");
}

TEST_F(MainWindowTest, NewSiteEmptiesTheWindowSide) {
    auto w = Start();
    w->AddNewPage();
    Find<kw::ListBox>(*w, "PageList")->SetItemIndex(0);
    w->SiteFileName = "garden.weftorasite";
    w->SetStatusText("garden.weftorasite loaded");
    // A new site empties pages, list, selection, file name, code area, caption and status text.
    w->NewSite();
    EXPECT_TRUE(w->Site.Pages.empty());
    EXPECT_EQ(Find<kw::ListBox>(*w, "PageList")->Count(), 0);
    EXPECT_EQ(w->CurrentPage, -1);
    EXPECT_EQ(w->SiteFileName, "");
    EXPECT_EQ(w->CodeAreaText(), "");
    EXPECT_EQ(w->TopBarCaption(), "");
    EXPECT_EQ(w->StatusText(), "");
}

TEST_F(MainWindowTest, PageListItemsAreDrawnInHighlightWithAFrameWhenFocused) {
    auto w = Start();
    w->AddNewPage();
    const QPalette pal = Find<kw::ListBox>(*w, "PageList")->palette();
    const QColor highlight = pal.color(QPalette::Active, QPalette::Highlight);
    const QColor window = pal.color(QPalette::Active, QPalette::Base);
    // The rows below can only tell states apart if the highlight and base colours differ.
    ASSERT_NE(highlight, window);
    // edge is the outermost pixel, frame one pixel inside it, inside the body; with focus, the
    // item is filled with highlight and a base-coloured line runs one pixel in from the edge.
    struct Row {
        const char* name;
        QStyle::State state;
        QColor edge, frame, inside;
    } rows[] = {
        {"plain", QStyle::State_None, window, window, window},
        {"selected", QStyle::State_Selected, highlight, highlight, highlight},
        {"focused", QStyle::State_HasFocus, highlight, window, highlight},
        {"selected and focused", QStyle::State_Selected | QStyle::State_HasFocus, highlight, window,
         highlight},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The image matches the page list's 127 pixel width and the 20 pixel item height; the
        // magenta fill leaves any pixel the routine does not paint visibly different.
        QImage image(127, 20, QImage::Format_RGB32);
        image.fill(Qt::magenta);
        {
            QPainter canvas(&image);
            // Item 0 is the one page added, drawn into the rectangle at the image's origin.
            w->PageListDrawItem(canvas, 0, QRect(0, 0, 127, 20), row.state);
        }
        // Pixels at x 0 and the top-right corner sit on the edge, (1, 10) and (125, 18) one pixel
        // in, and x 3 and 124 in the body.
        EXPECT_EQ(image.pixelColor(0, 10), row.edge);
        EXPECT_EQ(image.pixelColor(126, 0), row.edge);
        EXPECT_EQ(image.pixelColor(1, 10), row.frame);
        EXPECT_EQ(image.pixelColor(125, 18), row.frame);
        EXPECT_EQ(image.pixelColor(3, 10), row.inside);
        EXPECT_EQ(image.pixelColor(124, 10), row.inside);
        // The title starts at x 5 and leaves the columns before it alone.
        bool text = false;
        // Some pixel from x 5 to 29 and y 3 to 16 must differ from the fill, which is where the
        // title's text must be.
        for (int y = 3; y < 17; ++y)
            for (int x = 5; x < 30; ++x)
                text = text || image.pixelColor(x, y) != row.inside;
        EXPECT_TRUE(text);
        // Column 4 must hold only the fill colour across the same rows.
        for (int y = 3; y < 17; ++y)
            EXPECT_EQ(image.pixelColor(4, y), row.inside) << y;
    }
}
