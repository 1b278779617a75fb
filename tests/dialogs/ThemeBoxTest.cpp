// The "Change theme" dialog opened from the main window's Site menu on the
// offscreen platform, over fixture themes in a temporary current directory:
// the list and its preselection, the description and picture of an entry,
// and what OK, Cancel and closing do to the site.
#include "dialogs/ThemeScan.h"
#include "dialogs/forms/TThemeBox.h"
#include "editor/forms/TMain.h"
#include "platform/Prompts.h"
#include "platform/qt/Application.h"
#include "platform/qt/ListBox.h"
#include "platform/qt/QtText.h"
#include "store/DataStorageUnit.h"
#include "tests/editor/forms/GuiTest.h"
#include "tests/support/AllocationLimit.h"
#include "tests/support/TempDir.h"

#include <QAction>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Keys = std::vector<std::pair<std::string, std::string>>;

// Each test starts with a fresh main window that is shown and exposed, and with scripted prompts
// installed so that warnings are recorded in prompts.shown and do not block. Fixture themes are
// written with relative "themes/..." paths into the temporary directory, which is the current
// directory, and the dialog scans that directory.
class ThemeBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<TMain>();
        window->show();
        // ASSERT_TRUE in SetUp stops the test before its body runs if the window never becomes
        // exposed. The dialog's size and pixel checks would mean nothing on a window that was
        // never exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // A theme folder with the given description and template texts.
    void Theme(const std::string& folder, const Keys& keys) const {
        // Keys go through TKrnDataStorage and SaveToString, so info.txt is in the same format the
        // scan reads back. The template files are written with LF endings, and the tests later
        // expect them with CRLF endings.
        TKrnDataStorage store;
        for (const auto& [key, value] : keys)
            store.SetValue(key, value);
        const std::string dir = "themes/" + folder + "/";
        // `this->` is needed because the local `dir` string hides the TempDir member of the same
        // name.
        this->dir.Write(dir + "info.txt", store.SaveToString());
        this->dir.Write(dir + "template.html", folder + " template\n");
        this->dir.Write(dir + "menuitem.html", folder + " item\n");
        this->dir.Write(dir + "menuitemactive.html", folder + " active\n");
    }

    // A picture of one colour, encoded as `format`, as "shot.jpg" of a theme.
    void Shot(const std::string& folder, QSize size, QColor colour, const char* format) const {
        // The file is always named shot.jpg whatever `format` is. Passing "PNG" therefore puts
        // non-JPEG bytes under a JPEG name, and the Gamma checks expect the dialog to show no
        // screenshot for it.
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // A failed ASSERT here returns only from this helper. The test goes on without a shot
        // file.
        ASSERT_TRUE(image.save(&buffer, format));
        dir.Write("themes/" + folder + "/shot.jpg", bytes.toStdString());
    }

    // Runs "Set theme..." and gives the dialog it opened.
    TThemeBox* Open() {
        // The dialog is reached through the global ThemeBox while it exists. trigger() returns
        // with the dialog still open, since the tests go on to read its widgets.
        QAction* action = window->findChild<QAction*>(QStringLiteral("mSiteSetTheme"));
        EXPECT_NE(action, nullptr);
        action->trigger();
        EXPECT_NE(ThemeBox, nullptr);
        return ThemeBox;
    }

    // Finds a child widget by its object name at any depth. A missing name is reported with the
    // name in the failure message, and null is returned.
    template <class T> static T* Find(QWidget* box, const char* name) {
        T* child = box->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }

    static std::vector<std::string> Items(kw::ListBox* list) {
        std::vector<std::string> items;
        for (int i = 0; i < list->Count(); ++i)
            items.push_back(list->Item(i));
        return items;
    }

    static std::string InfoText(QWidget* box) {
        return kw::PlainTextOf(*Find<QPlainTextEdit>(box, "Info"));
    }

    // The image of whatever pixmap the "Shot" label holds at the moment of the call.
    static QImage Picture(QWidget* box) { return Find<QLabel>(box, "Shot")->pixmap().toImage(); }

    // True once the dialog has been freed.
    static bool Freed(const QPointer<TThemeBox>& box) {
        // Closing the dialog only posts a deferred delete. Sending the DeferredDelete events runs
        // that deletion here, without an event loop. After that, both the QPointer, which Qt nulls
        // on destruction, and the global ThemeBox must be null, so the dialog is expected to clear
        // ThemeBox as it is destroyed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return box.isNull() && ThemeBox == nullptr;
    }

    // Members are destroyed in reverse order. The window goes first, then the prompts are
    // uninstalled, and the temporary directory is removed last.
    kwtest::TempDir dir{true};
    kw::ScriptedPrompts prompts;
    kw::ScopedPrompts usePrompts{prompts};
    std::unique_ptr<TMain> window;
};

// A pixel counts as black only when every channel is below 40. For example, (30, 30, 30) counts
// and (40, 0, 0) does not.
bool IsBlack(QRgb p) {
    return qRed(p) < 40 && qGreen(p) < 40 && qBlue(p) < 40;
}

// Whether any pixel of the rectangle is dark, as text drawn there is.
bool HasInk(const QImage& image, QRect area) {
    // QRect's bottom() and right() are inclusive. QRect(10, 10, 80, 14) therefore covers x 10..89
    // and y 10..23.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                return true;
    return false;
}

void ExpectFramed(const QImage& image) {
    // Checks the four corners plus the middle of the bottom and right edges. For 320x231, r = 319
    // and b = 230, so the middle points are (159, 230) and (319, 115).
    const int r = image.width() - 1;
    const int b = image.height() - 1;
    for (QPoint p : {QPoint(0, 0), QPoint(r, 0), QPoint(0, b), QPoint(r, b), QPoint(r / 2, b),
                     QPoint(r, b / 2)})
        EXPECT_TRUE(IsBlack(image.pixel(p))) << p.x() << "," << p.y();
}

} // namespace

TEST_F(ThemeBoxTest, NoThemesShowsTheBuiltInEntry) {
    QPointer<TThemeBox> box = Open();
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(box->isModal());
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Change theme"));
    // With no themes folder, the list holds only the built-in entry. There is no warning, because
    // the site's initial theme title matches it.
    EXPECT_EQ(box->size(), QSize(620, 289));

    auto* list = Find<kw::ListBox>(box, "ThemeList");
    EXPECT_EQ(Items(list), std::vector<std::string>{"(default)"});
    EXPECT_EQ(list->ItemIndex(), 0);
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(InfoText(box),
              "This is the default \"very plain\" theme that Kestrune Weftora provides for those "
              "who want the absolute minimalism in their pages.");

    // The built-in screenshot, framed; the stored picture keeps no frame.
    const QImage shown = Picture(box);
    EXPECT_EQ(shown.size(), QSize(320, 231));
    ExpectFramed(shown);
    // The label "DefaultShot" keeps the unframed built-in picture. Its corner is not black, while
    // pixels away from the border, such as (160, 5), match the shown copy, so the frame is drawn
    // on the edge only.
    const QImage stored = Find<QLabel>(box, "DefaultShot")->pixmap().toImage();
    EXPECT_EQ(stored.size(), QSize(320, 231));
    EXPECT_FALSE(IsBlack(stored.pixel(0, 0)));
    EXPECT_EQ(shown.pixel(160, 5), stored.pixel(160, 5));

    // Only the title is compared after Cancel.
    const TThemeInfo before = window->Site.Theme;
    QTest::mouseClick(Find<QPushButton>(box, "btCancel"), Qt::LeftButton);
    EXPECT_TRUE(Freed(box));
    EXPECT_EQ(window->Site.Theme.Title, before.Title);
}

TEST_F(ThemeBoxTest, ListsThemesAndShowsTheSelectedOne) {
    // The hidden folder and the plain file put no entries in the list. Installed themes come first
    // and the built-in entry comes last, and the site title "Beta" preselects index 1.
    Theme("alpha", {{"Title", "Alpha"}, {"Info", "About\r\nalpha"}, {"Files", "img"}});
    Shot("alpha", QSize(40, 30), Qt::red, "JPG");
    Theme("beta", {{"Title", "Beta"}, {"Info", "About beta"}});
    Theme("gamma", {{"Title", "Gamma"}});
    Shot("gamma", QSize(40, 30), Qt::blue, "PNG"); // not a JPEG picture
    dir.Write("themes/.hidden/info.txt", "");
    dir.Write("themes/file.txt", "");
    window->Site.Theme.Title = "Beta";

    QPointer<TThemeBox> box = Open();
    auto* list = Find<kw::ListBox>(box, "ThemeList");
    EXPECT_EQ(Items(list), (std::vector<std::string>{"Alpha", "Beta", "Gamma", "(default)"}));
    EXPECT_EQ(list->ItemIndex(), 1);
    EXPECT_TRUE(prompts.shown.empty());

    // Beta has no screenshot: the framed stand-in with its text at (10, 10).
    EXPECT_EQ(InfoText(box), "About beta");
    // Beta has no shot.jpg. The picture is 320x231, framed, with ink near (10, 10) and blank over
    // the large area below it.
    QImage picture = Picture(box);
    EXPECT_EQ(picture.size(), QSize(320, 231));
    ExpectFramed(picture);
    EXPECT_TRUE(HasInk(picture, QRect(10, 10, 80, 14)));
    EXPECT_FALSE(HasInk(picture, QRect(10, 40, 300, 150)));

    // A click by the user shows the entry as a selection made in code does.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(0)).center());
    // A real click on the first row has to update the description and the picture just as
    // SetItemIndex does.
    EXPECT_EQ(list->ItemIndex(), 0);
    EXPECT_EQ(InfoText(box), "About\r\nalpha");
    // The cursor at 0 means the description is shown from its start.
    EXPECT_EQ(Find<QPlainTextEdit>(box, "Info")->textCursor().position(), 0);
    picture = Picture(box);
    // Alpha's 40x30 screenshot is shown at its own size, and the label shrinks to match. The frame
    // is drawn over the picture's border, and the centre stays red within JPEG loss: red above 200
    // and green below 60.
    EXPECT_EQ(picture.size(), QSize(40, 30));
    EXPECT_EQ(Find<QLabel>(box, "Shot")->size(), QSize(40, 30));
    ExpectFramed(picture);
    const QRgb middle = picture.pixel(20, 15);
    EXPECT_GT(qRed(middle), 200);
    EXPECT_LT(qGreen(middle), 60);

    // Gamma has no Info key, so it shows "No info". Its PNG-in-a-.jpg file gives the same 320x231
    // picture with text as a missing screenshot.
    list->SetItemIndex(2);
    EXPECT_EQ(InfoText(box), "No info");
    EXPECT_EQ(Picture(box).size(), QSize(320, 231));
    EXPECT_TRUE(HasInk(Picture(box), QRect(10, 10, 80, 14)));

    // Showing entries never touches the site; OK copies the whole record.
    EXPECT_EQ(window->Site.Theme.Title, "Beta");
    // Only OK writes to the site. It takes the whole scanned Alpha record: backslash paths built
    // from the folder, FilesPath made from Files "img", and template texts with CRLF endings.
    list->SetItemIndex(0);
    QTest::mouseClick(Find<QPushButton>(box, "btOk"), Qt::LeftButton);
    EXPECT_TRUE(Freed(box));
    const TThemeInfo& t = window->Site.Theme;
    EXPECT_EQ(t.Title, "Alpha");
    EXPECT_EQ(t.Info, "About\r\nalpha");
    EXPECT_EQ(t.ShotFile, "themes\\alpha\\shot.jpg");
    EXPECT_EQ(t.FilesPath, "themes\\alpha\\img\\");
    EXPECT_EQ(t.FilesDir, "img");
    EXPECT_EQ(t.Template, "alpha template\r\n");
    EXPECT_EQ(t.MenuItem, "alpha item\r\n");
    EXPECT_EQ(t.MenuItemActive, "alpha active\r\n");
}

TEST_F(ThemeBoxTest, OkOnTheSitesOwnThemeRereadsItsFiles) {
    // Two themes share the title "Same". Folder b gets an empty menuitem.html and loses
    // menuitemactive.html, so rereading shows the empty text and the "Error opening" text.
    Theme("a", {{"Title", "Same"}});
    Theme("b", {{"Title", "Same"}});
    dir.Write("themes/b/menuitem.html", "");
    std::filesystem::remove(dir.path() / "themes/b/menuitemactive.html");
    window->Site.Theme.Title = "Same";
    window->Site.Theme.Template = "old";
    window->Site.Theme.FilesDir = "old";
    window->Site.Theme.FilesPath = "themes\\old\\old\\";

    QPointer<TThemeBox> box = Open();
    // The later of two equal titles is the one selected.
    EXPECT_EQ(Find<kw::ListBox>(box, "ThemeList")->ItemIndex(), 1);
    QTest::mouseClick(Find<QPushButton>(box, "btOk"), Qt::LeftButton);
    EXPECT_TRUE(Freed(box));
    // The old Template, FilesDir and FilesPath are replaced from b's files. b's info.txt has no
    // Files key, so both files fields become empty.
    EXPECT_EQ(window->Site.Theme.Template, "b template\r\n");
    EXPECT_EQ(window->Site.Theme.MenuItem, "");
    EXPECT_EQ(window->Site.Theme.MenuItemActive, "Error opening themes\\b\\menuitemactive.html");
    EXPECT_EQ(window->Site.Theme.FilesDir, "");
    EXPECT_EQ(window->Site.Theme.FilesPath, "");
}

TEST_F(ThemeBoxTest, ThemeNotInstalledWarnsAndCancelKeepsIt) {
    Theme("blue", {{"Title", "Blue"}});
    TThemeInfo gone;
    // "blue" does not match the installed "Blue". The site's title counts as not installed, and
    // the built-in entry after Blue, at index 1, is preselected.
    gone.Title = "blue"; // titles compare exactly
    gone.Template = "my template";
    gone.MenuItem = "my item";
    gone.MenuItemActive = "my active";
    gone.FilesDir = "pics";
    gone.FilesPath = "themes\\blue\\pics\\";
    window->Site.Theme = gone;

    QPointer<TThemeBox> box = Open();
    // The warning names the site's own title exactly as stored.
    EXPECT_EQ(prompts.Messages(), std::vector<std::string>{ThemeNotInstalledWarning("blue")});
    auto* list = Find<kw::ListBox>(box, "ThemeList");
    EXPECT_EQ(list->ItemIndex(), 1);
    EXPECT_EQ(Picture(box).size(), QSize(320, 231));
    // The close box frees the dialog too and changes nothing.
    box->close();
    EXPECT_TRUE(Freed(box));
    EXPECT_EQ(window->Site.Theme.Template, "my template");
    EXPECT_EQ(window->Site.Theme.FilesPath, "themes\\blue\\pics\\");

    box = Open();
    // The warning is given again on each opening. The recorded prompts are not cleared between
    // openings, so two are expected.
    EXPECT_EQ(prompts.Messages().size(), 2u);
    // OK on the built-in entry resets the whole record. Its Info is "Default theme", which differs
    // from the longer text the dialog shows, and its files fields are empty.
    QTest::mouseClick(Find<QPushButton>(box, "btOk"), Qt::LeftButton);
    EXPECT_TRUE(Freed(box));
    const TThemeInfo& t = window->Site.Theme;
    EXPECT_EQ(t.Title, "(default)");
    EXPECT_EQ(t.Info, "Default theme");
    EXPECT_EQ(t.MenuItemActive, "* %%MENUITEM%%<br>");
    EXPECT_EQ(t.FilesDir, "");
    EXPECT_EQ(t.FilesPath, "");
}

// Enter presses the button that has the focus: on Cancel it must never
// apply the selected theme.
TEST_F(ThemeBoxTest, EnterOnCancelKeepsTheSitesTheme) {
    // The title "Gone" is not installed, so the built-in entry is selected. Pressing Return on
    // Cancel must still leave Template unchanged.
    Theme("blue", {{"Title", "Blue"}});
    window->Site.Theme.Title = "Gone";
    window->Site.Theme.Template = "mine";
    QPointer<TThemeBox> box = Open();
    auto* cancel = Find<QPushButton>(box, "btCancel");
    cancel->setFocus();
    QTest::keyClick(cancel, Qt::Key_Return);
    EXPECT_TRUE(Freed(box));
    EXPECT_EQ(window->Site.Theme.Template, "mine");
}

// A screenshot is found whatever 8-bit form its folder's name has.
TEST_F(ThemeBoxTest, ScreenshotInAFolderWithAnEightBitName) {
    // The folder name holds a byte that is not a complete UTF-8 sequence. The 40x30 picture size
    // shows the shot was still found under that raw name.
    const std::string folder = "caf\xe9";
    Theme(folder, {{"Title", "Cafe"}});
    Shot(folder, QSize(40, 30), Qt::red, "JPG");
    window->Site.Theme.Title = "Cafe";
    QPointer<TThemeBox> box = Open();
    EXPECT_EQ(Picture(box).size(), QSize(40, 30));
    box->close();
    EXPECT_TRUE(Freed(box));
}

TEST_F(ThemeBoxTest, AThemeTitledDefaultMatchesTheBuiltInTheme) {
    Theme("plain", {{"Title", "(default)"}, {"Info", "Installed plain"}});
    QPointer<TThemeBox> box = Open();
    auto* list = Find<kw::ListBox>(box, "ThemeList");
    // The installed theme titled "(default)" is listed before the built-in entry. It is the one
    // preselected, because matching looks at installed themes, and the built-in index is only the
    // fallback.
    EXPECT_EQ(Items(list), (std::vector<std::string>{"(default)", "(default)"}));
    EXPECT_EQ(list->ItemIndex(), 0);
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(InfoText(box), "Installed plain");
    QTest::mouseClick(Find<QPushButton>(box, "btOk"), Qt::LeftButton);
    EXPECT_TRUE(Freed(box));
    EXPECT_EQ(window->Site.Theme.Info, "Installed plain");
    // OK applies the installed files, not the built-in texts.
    EXPECT_EQ(window->Site.Theme.Template, "plain template\r\n");
}

// A theme file that fails while it is read (here: a link to /proc/self/mem,
// which cannot be read from its start) or is too large for memory: the box
// says so, the dialog closes without listing anything, and the site keeps its
// theme. Nothing reaches the application's last resort.
TEST_F(ThemeBoxTest, AThemeThatCannotBeReadIsShownAndTheDialogCloses) {
    // In the first row, a memoryLimit of 0 means no allocation limit; a symlink to /proc/self/mem
    // makes the read fail. In the second row, a 1 MiB template must be read under a 256 KiB
    // allocation limit.
    const struct {
        const char* name;
        std::size_t memoryLimit;
        std::string message;
    } rows[] = {
        {"read error", 0, "themes\\bad\\info.txt: "},
        {"out of memory", 256 * 1024, "Out of memory: the command was stopped."},
    };
    window->Site.Theme.Title = "Mine";
    window->Site.Theme.Template = "mine";
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        prompts.shown.clear();
        // Each row starts from an empty themes folder, so the previous row's files cannot affect
        // it.
        std::filesystem::remove_all(dir.path() / "themes");
        Theme("bad", {{"Title", "Bad"}});
        if (row.memoryLimit == 0) {
            std::filesystem::remove(dir.path() / "themes/bad/info.txt");
            std::filesystem::create_symlink("/proc/self/mem", dir.path() / "themes/bad/info.txt");
        } else {
            dir.Write("themes/bad/template.html", std::string(1 << 20, 't'));
        }
        // The count taken before and compared after shows that no error reached the application's
        // last-resort handler.
        const int escaped = kw::Application::EscapedErrors();
        QAction* action = window->findChild<QAction*>(QStringLiteral("mSiteSetTheme"));
        {
            // The limit exists only inside this block, so the checks that follow can allocate
            // freely.
            std::unique_ptr<kwtest::ScopedAllocationLimit> memory;
            if (row.memoryLimit)
                memory = std::make_unique<kwtest::ScopedAllocationLimit>(row.memoryLimit);
            kwtest::TriggerFromEventLoop(*action);
        }
        // ThemeBox may already be null here; a QPointer made from null stays null. Sending posted
        // events lets a close that was posted run before Freed checks.
        QPointer<TThemeBox> box = ThemeBox;
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(Freed(box));
        EXPECT_EQ(kw::Application::EscapedErrors(), escaped);
        const std::vector<std::string> messages = prompts.Messages();
        ASSERT_EQ(messages.size(), 1u);
        // rfind(prefix, 0) == 0 tests that the message starts with the row's text. For the read
        // error, only the path part of the message is fixed.
        EXPECT_EQ(messages[0].rfind(row.message, 0), 0u) << messages[0];
        EXPECT_EQ(window->Site.Theme.Title, "Mine");
        EXPECT_EQ(window->Site.Theme.Template, "mine");
    }
}

// A screenshot that cannot be shown, for whatever reason, is no screenshot
// and never an error.
TEST_F(ThemeBoxTest, AScreenshotThatFailsWhileReadShowsTheStandIn) {
    Theme("alpha", {{"Title", "Alpha"}});
    // Reading this shot.jpg fails partway. The dialog must stay open with no prompt and no escaped
    // error, showing the picture used when there is no screenshot.
    std::filesystem::create_symlink("/proc/self/mem", dir.path() / "themes/alpha/shot.jpg");
    window->Site.Theme.Title = "Alpha";
    const int escaped = kw::Application::EscapedErrors();
    kwtest::TriggerFromEventLoop(*window->findChild<QAction*>(QStringLiteral("mSiteSetTheme")));
    QPointer<TThemeBox> box = ThemeBox;
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(kw::Application::EscapedErrors(), escaped);
    EXPECT_TRUE(prompts.shown.empty());
    const QImage picture = Picture(box);
    EXPECT_EQ(picture.size(), QSize(320, 231));
    EXPECT_TRUE(HasInk(picture, QRect(10, 10, 80, 14)));
    box->close();
    EXPECT_TRUE(Freed(box));
}
