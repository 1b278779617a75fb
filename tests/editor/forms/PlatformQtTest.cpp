/*
 * Tests the Qt layer beneath the main window piece by piece: when the list box runs its selection
 * handler and what it lets a user do, the application catching exceptions thrown from event
 * handlers, the text an error turns into, byte-exact text exchange between std::string and QString
 * and in the code area, the message, question and input boxes of QtPrompts, the documents folder
 * taken from $HOME, and JPEG reading and writing. Each prompt call blocks in its own modal loop,
 * so WhenModal answers the dialog from a timer that polls for the active modal widget. Tests of
 * error display install ScriptedPrompts through ScopedPrompts, so messages are recorded instead of
 * shown.
 */
#include "platform/FileSystem.h"
#include "platform/qt/Application.h"
#include "platform/qt/ErrorReport.h"
#include "platform/qt/ListBox.h"
#include "platform/qt/QtPrompts.h"
#include "platform/qt/QtText.h"
#include "platform/qt/StandardFolders.h"
#include "tests/support/TempDir.h"

#include <QBuffer>
#include <QDialogButtonBox>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <new>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

// Runs `act` on the modal dialog as soon as one is showing.
void WhenModal(std::function<void(QWidget*)> act) {
    // The timer lives on the heap, so it outlives this function and keeps firing inside the
    // dialog's own event loop every 10 ms.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        // Polling rather than one shot: at the first ticks the dialog may not be up yet.
        if (QWidget* w = QApplication::activeModalWidget()) {
            // Stopped and marked for deletion before act runs, so act runs once however long it
            // takes.
            timer->stop();
            timer->deleteLater();
            act(w);
        }
    });
    timer->start(10);
}

// A list box of `n` items that records every run of its handler.
struct RecordingList {
    explicit RecordingList(int n) {
        for (int i = 0; i < n; ++i)
            list.AddItem("Item " + std::to_string(i));
        // Each run records the user flag the list passes and the index read at that moment.
        list.OnSelectionChange = [this](bool user) { calls.push_back({user, list.ItemIndex()}); };
        list.resize(127, 200);
        list.show();
        // The list is shown and exposed so that clicks and key presses reach real items.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&list));
    }
    struct Call {
        bool user;
        int index;
        // Defaulted equality lets EXPECT_EQ compare whole vectors of calls.
        bool operator==(const Call&) const = default;
    };
    QPoint Centre(int row) { return list.visualItemRect(list.item(row)).center(); }

    kw::ListBox list;
    std::vector<Call> calls;
};

} // namespace

TEST(ListBox, AssigningAnIndexAlwaysRunsTheHandler) {
    RecordingList r(3);
    r.list.SetItemIndex(1);
    // Assigning the index already selected still runs the handler, with the user flag false.
    r.list.SetItemIndex(1);
    r.list.SetItemIndex(-1);
    r.list.SetItemIndex(-1);
    r.list.SetItemIndex(2);
    const std::vector<RecordingList::Call> expected = {
        {false, 1}, {false, 1}, {false, -1}, {false, -1}, {false, 2}};
    EXPECT_EQ(r.calls, expected);
    EXPECT_EQ(r.list.ItemIndex(), 2);
}

TEST(ListBox, RefillingRunsNoHandlerAndSelectsNothing) {
    RecordingList r(3);
    r.list.SetItemIndex(2);
    r.calls.clear();
    r.list.Clear();
    // Clear leaves no selection, and neither Clear nor AddItem runs the handler.
    EXPECT_EQ(r.list.ItemIndex(), -1);
    r.list.AddItem("A");
    r.list.AddItem("B");
    EXPECT_TRUE(r.calls.empty());
    EXPECT_EQ(r.list.ItemIndex(), -1);
    EXPECT_EQ(r.list.Count(), 2);
    EXPECT_EQ(r.list.Item(1), "B");
}

TEST(ListBox, IndexOutsideTheListIsAnError) {
    RecordingList r(2);
    // With two items, 2 and 3 lie past the end and -2 below -1; only -1 stands for no selection.
    for (int bad : {2, 3, -2}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(r.list.SetItemIndex(bad), std::out_of_range);
    }
    // A rejected index runs no handler.
    EXPECT_TRUE(r.calls.empty());

    RecordingList empty(0);
    EXPECT_THROW(empty.list.SetItemIndex(0), std::out_of_range);
    // On an empty list -1 is valid and, like any assignment, runs the handler once.
    empty.list.SetItemIndex(-1);
    EXPECT_EQ(empty.calls.size(), 1u);
}

TEST(ListBox, UserChangesRunTheHandlerOnce) {
    RecordingList r(3);
    QTest::mouseClick(r.list.viewport(), Qt::LeftButton, {}, r.Centre(1));
    // A click on the selected item changes nothing.
    QTest::mouseClick(r.list.viewport(), Qt::LeftButton, {}, r.Centre(1));
    r.list.setFocus();
    // The Down key moves from row 1 to row 2 as a user change, giving the second call.
    QTest::keyClick(&r.list, Qt::Key_Down);
    const std::vector<RecordingList::Call> expected = {{true, 1}, {true, 2}};
    EXPECT_EQ(r.calls, expected);
}

TEST(ListBox, UserCannotRemoveTheSelection) {
    RecordingList r(3);
    r.list.SetItemIndex(1);
    r.calls.clear();
    // Ctrl with a click, and below Ctrl with Space, are how Qt lets a user clear a single
    // selection; here neither may.
    QTest::mouseClick(r.list.viewport(), Qt::LeftButton, Qt::ControlModifier, r.Centre(1));
    r.list.setFocus();
    QTest::keyClick(&r.list, Qt::Key_Space, Qt::ControlModifier);
    // Below the last item: no item there to select, so nothing changes.
    const QPoint below(r.Centre(2).x(), r.list.viewport()->height() - 5);
    ASSERT_FALSE(r.list.indexAt(below).isValid());
    QTest::mouseClick(r.list.viewport(), Qt::LeftButton, {}, below);
    // A drag that starts on row 1 and ends below the last item is the last way tried.
    QTest::mousePress(r.list.viewport(), Qt::LeftButton, {}, r.Centre(1));
    QTest::mouseMove(r.list.viewport(), below);
    QTest::mouseRelease(r.list.viewport(), Qt::LeftButton, {}, below);
    // After all of these the selection is still row 1 and the handler never ran.
    EXPECT_EQ(r.list.ItemIndex(), 1);
    EXPECT_TRUE(r.calls.empty());
}

TEST(Application, ErrorInAHandlerIsShownAndTheLoopGoesOn) {
    kw::ScriptedPrompts prompts;
    kw::ScopedPrompts usePrompts(prompts);
    // The count is read first, because other tests in the same program may already have raised it.
    const int escaped = kw::Application::EscapedErrors();
    bool later = false;
    // The errors are thrown from timer callbacks, so they leave an event handler and pass through
    // Qt's frames.
    QTimer::singleShot(0, [] { throw kw::IoError("site.weftorasite", "No space left on device"); });
    QTimer::singleShot(1, [] { throw std::bad_alloc(); });
    // This runs only if the event loop kept going after both throws.
    QTimer::singleShot(5, [&] { later = true; });
    QTest::qWait(50);
    // Each error is shown with its own text, in the order thrown.
    EXPECT_EQ(prompts.Messages(),
              (std::vector<std::string>{"site.weftorasite: No space left on device",
                                        "Out of memory: the command was stopped."}));
    EXPECT_TRUE(later);
    // Each is counted, so that tests can tell a handler that let one through.
    EXPECT_EQ(kw::Application::EscapedErrors(), escaped + 2);
}

TEST(ErrorReport, TheErrorsOwnTextOrPlainWordsForLackOfMemory) {
    const std::string outOfMemory = "Out of memory: the command was stopped.";
    // The text-too-long row throws std::length_error from reserve past max_size, so lack of memory
    // covers it as well as bad_alloc and bad_array_new_length; other errors show their own text.
    const struct Row {
        const char* name;
        std::function<void()> fail;
        std::string shown;
    } rows[] = {
        {"I/O error", [] { throw kw::IoError("a\\b.txt", "Input/output error"); },
         "a\\b.txt: Input/output error"},
        {"other error", [] { throw std::runtime_error("Page \"x\" is too large"); },
         "Page \"x\" is too large"},
        {"no memory", [] { throw std::bad_alloc(); }, outOfMemory},
        {"array too long", [] { throw std::bad_array_new_length(); }, outOfMemory},
        {"text too long", [] { std::string().reserve(std::string().max_size() + 1); }, outOfMemory},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        kw::ScriptedPrompts prompts;
        kw::ScopedPrompts usePrompts(prompts);
        // ADD_FAILURE is reached only when fail returns instead of throwing.
        try {
            row.fail();
            ADD_FAILURE() << "did not throw";
        } catch (const std::exception& e) {
            // ErrorText gives the words and ShowError passes them to the installed prompts; both
            // must agree.
            EXPECT_EQ(kw::ErrorText(e), row.shown);
            kw::ShowError(e);
        }
        EXPECT_EQ(prompts.Messages(), std::vector<std::string>{row.shown});
    }
}

// All 256 byte values, in order, in one string.
TEST(QtText, EveryByteSurvivesAWidget) {
    std::string all;
    for (int c = 0; c < 256; ++c)
        all += static_cast<char>(c);
    // The round trip must keep every byte value, including those that are not valid UTF-8 on their
    // own.
    EXPECT_EQ(kw::FromQt(kw::ToQt(all)), all);
    // Texts are UTF-8: what the user types in any script is kept.
    EXPECT_EQ(kw::ToQt("caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8c\xb9"),
              QString::fromUtf8("caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8c\xb9"));
    EXPECT_EQ(kw::FromQt(QString::fromUtf8("a\xe2\x82\xac\xf0\x9f\x8c\xb9"
                                           "b")),
              "a\xe2\x82\xac\xf0\x9f\x8c\xb9"
              "b");
    // Bytes that are not UTF-8, and the UTF-8 of the characters standing in
    // for them, come back byte for byte.
    for (std::string odd : {std::string("\xef\xbb\xbf"
                                        "bom"),
                            std::string("caf\xe9"), std::string("\xc3"),
                            std::string("\xed\xa0\x80"), std::string("\xef\x9e\x80\xef\x9f\xbf"),
                            std::string("\xf8\x88\x80\x80\x80"), std::string("\xc0\xaf")}) {
        // Each odd sequence is also followed by a valid UTF-8 character, so the round trip must
        // hold where invalid bytes sit beside valid ones.
        SCOPED_TRACE(odd);
        EXPECT_EQ(kw::FromQt(kw::ToQt(odd)), odd);
        EXPECT_EQ(kw::FromQt(kw::ToQt(odd + "\xc3\xa9")), odd + "\xc3\xa9");
    }
}

// stored goes into the code area and back is what comes out; lone LF and lone CR each become CR
// LF, and CR CR LF becomes two line ends.
TEST(QtText, CodeAreaHoldsCrLfText) {
    struct Row {
        const char* name;
        std::string stored;
        std::string back;
    } rows[] = {
        {"CR LF lines", "one\r\ntwo\r\n\r\nthree", "one\r\ntwo\r\n\r\nthree"},
        {"trailing line end", "one\r\n", "one\r\n"},
        {"lone LF and CR", "a\nb\rc", "a\r\nb\r\nc"},
        {"CR CR LF", "a\r\r\nb", "a\r\n\r\nb"},
        {"8-bit text", "caf\xe9\xa0\xff\ttab", "caf\xe9\xa0\xff\ttab"},
        {"UTF-8 with a byte-order mark", "\xef\xbb\xbf\xc3\xa9t\xc3\xa9",
         "\xef\xbb\xbf\xc3\xa9t\xc3\xa9"},
        {"characters a document takes for breaks",
         "a\xe2\x80\xa8"
         "b\xe2\x80\xa9"
         "c\xef\xb7\x90"
         "d\xef\xb7\x91",
         "a\xe2\x80\xa8"
         "b\xe2\x80\xa9"
         "c\xef\xb7\x90"
         "d\xef\xb7\x91"},
        {"empty", "", ""},
    };
    // One editor serves every row, so each SetPlainText must replace the text before it entirely.
    QPlainTextEdit edit;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        kw::SetPlainText(edit, row.stored);
        EXPECT_EQ(kw::PlainTextOf(edit), row.back);
    }
}

TEST(QtText, TypedLineBreaksBecomeCrLf) {
    QPlainTextEdit edit;
    edit.show();
    edit.setFocus();
    QTest::keyClicks(&edit, QStringLiteral("one"));
    QTest::keyClick(&edit, Qt::Key_Return);
    QTest::keyClicks(&edit, QStringLiteral("two"));
    // Shift+Return, which Qt's editor takes as a break within the paragraph, must come back as CR
    // LF as well.
    QTest::keyClick(&edit, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(&edit, QStringLiteral("three"));
    EXPECT_EQ(kw::PlainTextOf(edit), "one\r\ntwo\r\nthree");
}

TEST(QtPrompts, MessageHasTheTextAndOneOkButton) {
    // The message box takes its title from the application name.
    QCoreApplication::setApplicationName(QStringLiteral("Title Here"));
    QString text, title;
    int buttons = 0;
    WhenModal([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        text = box->text();
        title = box->windowTitle();
        buttons = static_cast<int>(box->buttons().size());
        box->button(QMessageBox::Ok)->click();
    });
    kw::QtPrompts().ShowMessage("Warning! Extra \"x\" was not found.");
    EXPECT_EQ(text, QStringLiteral("Warning! Extra \"x\" was not found."));
    EXPECT_EQ(title, QStringLiteral("Title Here"));
    // Exactly one button, which is OK.
    EXPECT_EQ(buttons, 1);
}

TEST(QtPrompts, YesNoQuestionDefaultsToYes) {
    for (bool questionIcon : {true, false}) {
        for (auto answer : {QMessageBox::Yes, QMessageBox::No}) {
            SCOPED_TRACE(std::to_string(questionIcon) + " " + std::to_string(answer));
            // Four runs: with and without the question icon, each answered Yes and then No.
            QMessageBox::Icon icon{};
            QString caption, text;
            bool yesIsDefault = false;
            WhenModal([&, answer](QWidget* w) {
                auto* box = qobject_cast<QMessageBox*>(w);
                ASSERT_NE(box, nullptr);
                icon = box->icon();
                caption = box->windowTitle();
                text = box->text();
                // Yes must be the default button, so Enter confirms.
                yesIsDefault = box->defaultButton() == box->button(QMessageBox::Yes);
                EXPECT_EQ(box->buttons().size(), 2);
                box->button(answer)->click();
            });
            // The result is true only when Yes was clicked.
            const bool result = kw::QtPrompts().AskYesNo("Confirm", "Quit?", questionIcon);
            EXPECT_EQ(result, answer == QMessageBox::Yes);
            EXPECT_EQ(icon, questionIcon ? QMessageBox::Question : QMessageBox::NoIcon);
            EXPECT_EQ(caption, QStringLiteral("Confirm"));
            EXPECT_EQ(text, QStringLiteral("Quit?"));
            EXPECT_TRUE(yesIsDefault);
        }
    }
}

TEST(QtPrompts, InputQueryGivesTheEditedTextOnlyOnOk) {
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        QString caption, label, initial;
        WhenModal([&, ok](QWidget* w) {
            auto* dialog = qobject_cast<QInputDialog*>(w);
            ASSERT_NE(dialog, nullptr);
            caption = dialog->windowTitle();
            label = dialog->labelText();
            QLineEdit* line = dialog->findChild<QLineEdit*>();
            ASSERT_NE(line, nullptr);
            initial = line->text();
            line->setText(QStringLiteral("Renamed \u00e9"));
            auto* buttons = dialog->findChild<QDialogButtonBox*>();
            buttons->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
        });
        // value supplies the text shown at first and receives the edited text only when OK is
        // pressed.
        std::string value = "Untitled Page";
        kw::QtPrompts prompts;
        EXPECT_EQ(prompts.InputQuery("Rename page", "New name:", value), ok);
        // A text longer than a line edit's default limit is kept whole.
        const std::string longLine(40000, 'x');
        // 40000 characters exceed QLineEdit's default maximum length of 32767, so any limit left
        // in place would cut the text.
        std::string longValue = longLine;
        WhenModal([](QWidget* w) {
            auto* buttons = w->findChild<QDialogButtonBox*>();
            buttons->button(QDialogButtonBox::Ok)->click();
        });
        EXPECT_TRUE(prompts.InputQuery("Set bottom line", "Bottom line:", longValue));
        EXPECT_EQ(longValue, longLine);
        // The edited text comes back as UTF-8 bytes.
        EXPECT_EQ(value, ok ? "Renamed \xc3\xa9" : "Untitled Page");
        EXPECT_EQ(caption, QStringLiteral("Rename page"));
        EXPECT_EQ(label, QStringLiteral("New name:"));
        EXPECT_EQ(initial, QStringLiteral("Untitled Page"));
    }
}

// What the boxes show is data: a text with markup and "&" in it shows as
// written.
TEST(QtPrompts, TextsWithMarkupShowAsWritten) {
    // A tag, an entity and bare ampersands: with Qt::AutoText, a box would take the tag as rich
    // text.
    const std::string data = "A <b>bold</b> &amp; B & C";
    const QString literal = QString::fromStdString(data);
    // Kind 0 is the message box and kind 1 the yes/no question, answered No.
    for (int kind = 0; kind < 2; ++kind) {
        SCOPED_TRACE(kind);
        QString text;
        // Starting from AutoText means a box that never set its format fails the check.
        Qt::TextFormat format = Qt::AutoText;
        WhenModal([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            text = box->text();
            format = box->textFormat();
            box->button(kind == 0 ? QMessageBox::Ok : QMessageBox::No)->click();
        });
        if (kind == 0)
            kw::QtPrompts().ShowMessage(data);
        else
            kw::QtPrompts().AskYesNo("Question", data, true);
        EXPECT_EQ(format, Qt::PlainText);
        EXPECT_EQ(text, literal);
    }

    // The input box's prompt is drawn exactly as a plain label with the text
    // as written would draw it: no bold, no entity, no access key.
    QImage shown, expected;
    Qt::TextFormat format = Qt::AutoText;
    WhenModal([&](QWidget* w) {
        auto* label = w->findChild<QLabel*>();
        ASSERT_NE(label, nullptr);
        format = label->textFormat();
        // The reference label copies font, alignment, wrapping, margins, indent and size, so only
        // the handling of the text can differ.
        QLabel plain;
        plain.setTextFormat(Qt::PlainText);
        plain.setText(literal);
        plain.setFont(label->font());
        plain.setAlignment(label->alignment());
        plain.setWordWrap(label->wordWrap());
        plain.setContentsMargins(label->contentsMargins());
        plain.setIndent(label->indent());
        plain.resize(label->size());
        const auto draw = [](QWidget& widget) {
            QImage image(widget.size(), QImage::Format_ARGB32);
            image.fill(Qt::white);
            // Both widgets render over white with their children, so the images can be compared
            // pixel for pixel.
            widget.render(&image, {}, {}, QWidget::DrawChildren);
            return image;
        };
        shown = draw(*label);
        expected = draw(plain);
        // Cancel ends the query so the call below returns.
        w->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    });
    std::string value;
    kw::QtPrompts().InputQuery("Rename page", data, value);
    EXPECT_EQ(format, Qt::PlainText);
    // A null image means the callback never ran.
    ASSERT_FALSE(shown.isNull());
    EXPECT_TRUE(shown == expected);
}

TEST(QtPrompts, InputBoxIsAsWideAsTheWindowThatAsks) {
    QWidget owner;
    owner.resize(900, 300);
    owner.show();
    owner.activateWindow();
    // The owner must be the active window, since the box takes its width from the window that
    // asks.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
    int width = 0, lineWidth = 0;
    QString shown;
    WhenModal([&](QWidget* w) {
        width = w->width();
        QLineEdit* line = w->findChild<QLineEdit*>();
        ASSERT_NE(line, nullptr);
        lineWidth = line->width();
        shown = line->text();
        // The text is changed and then cancelled, so the initial text must come back.
        line->setText(QStringLiteral("typed, then cancelled"));
        w->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    });
    // 179 characters, far wider than a line edit's default width.
    const std::string bottomLine = "Made by hand, " + std::string(150, 'x') + " [b]2 pages[/b]";
    kw::QtPrompts prompts;
    // Cancel gives back the initial text.
    EXPECT_EQ(prompts.InputBox("Set bottom line...", "Enter new site bottom line", bottomLine),
              bottomLine);
    EXPECT_EQ(shown, kw::ToQt(bottomLine));
    // The box is exactly as wide as the 900 pixel owner, and its line edit spans nearly all of
    // that.
    EXPECT_EQ(width, 900);
    EXPECT_GT(lineWidth, 800);
}

TEST(StandardFolders, DocumentsFolderIsAnExistingNativeFolder) {
    const std::string docs = kw::DocumentsFolder();
    ASSERT_FALSE(docs.empty());
    // The path is absolute, with no trailing slash unless it is the root itself.
    EXPECT_EQ(docs.front(), '/');
    EXPECT_TRUE(docs == "/" || docs.back() != '/');
    EXPECT_TRUE(kw::DirectoryExists(docs));
    const QString named = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Qt's documents location is expected when it exists, otherwise the home folder, each cleaned
    // and converted back to bytes.
    if (QDir(named).exists())
        EXPECT_EQ(docs, kw::PathFromQt(QDir::cleanPath(named)));
    else
        EXPECT_EQ(docs, kw::PathFromQt(QDir::cleanPath(QDir::homePath())));
}

// The home folder reaches the chooser as a clean path, however $HOME spells
// it, and with its bytes when its name is not UTF-8; its documents folder
// when it has one.
TEST(StandardFolders, DocumentsFolderIsTheHomeFoldersCleanPathWithItsBytes) {
    // HOME and XDG_CONFIG_HOME are saved so they can be restored at the end; XDG_CONFIG_HOME is
    // unset so Qt's folder lookup follows the HOME each row sets.
    struct Saved {
        const char* name;
        std::optional<std::string> value;
    } saved[] = {{"HOME", {}}, {"XDG_CONFIG_HOME", {}}};
    for (Saved& s : saved)
        if (const char* v = std::getenv(s.name))
            s.value = v;
    ::unsetenv("XDG_CONFIG_HOME");
    kwtest::TempDir temp;
    const std::string base = temp.path().string();
    std::string doubled;
    // Every slash of the base is doubled, so "/tmp/x" becomes "//tmp//x".
    for (const char c : base)
        doubled += c == '/' ? "//" : std::string(1, c);
    // A folder name whose bytes are not valid UTF-8.
    const std::string latin1 = "Gr\xFC\xDF\x65";
    struct Row {
        const char* name;
        std::string home; // below the temporary folder
        bool documents;   // the home folder holds "Documents"
        // given is what HOME is set to; the expected result is base, a slash and home, with
        // "/Documents" when that folder was made.
        std::string given;
    } rows[] = {
        {"Latin-1, with documents", latin1, true, base + "/" + latin1},
        {"Latin-1, without documents", latin1 + " 2", false, base + "/" + latin1 + " 2"},
        {"UTF-8, with documents", "Gr\xC3\xBC\xC3\x9F\x65", true, base + "/Gr\xC3\xBC\xC3\x9F\x65"},
        {"through a folder that is not there", "u", true, base + "/gone/../u"},
        {"ending in a dot", "u", true, base + "/u/."},
        {"with doubled slashes", "u", true, doubled + "//u//"},
        {"Latin-1, through a folder that is not there", latin1, true,
         base + "/gone/../" + latin1 + "/."},
        {"Latin-1 with doubled slashes, without documents", latin1 + " 2", false,
         doubled + "//" + latin1 + " 2//"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string home = base + "/" + row.home;
        // The folders are created for real, since the documents folder must exist to be chosen.
        std::filesystem::create_directories(home);
        if (row.documents)
            std::filesystem::create_directories(home + "/Documents");
        ::setenv("HOME", row.given.c_str(), 1);
        // The result must be the clean path whichever way given spells it.
        EXPECT_EQ(kw::DocumentsFolder(), row.documents ? home + "/Documents" : home);
    }
    // Each variable gets back its saved value, or is unset if it had none.
    for (const Saved& s : saved)
        s.value ? ::setenv(s.name, s.value->c_str(), 1) : ::unsetenv(s.name);
}

TEST(PictureFormats, JpegCanBeReadAndWritten) {
    const QList<QByteArray> formats = QImageReader::supportedImageFormats();
    // QImageReader reports format names in lower case; both spellings must be present.
    EXPECT_TRUE(formats.contains("jpg"));
    EXPECT_TRUE(formats.contains("jpeg"));

    QImage shot(32, 24, QImage::Format_RGB32);
    shot.fill(QColor(0x31, 0x5A, 0x7B));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // The image goes to a memory buffer; JPEG is lossy, so only the size is compared after reading
    // it back.
    ASSERT_TRUE(shot.save(&buffer, "JPG"));
    QImage back;
    ASSERT_TRUE(back.loadFromData(buffer.data(), "JPG"));
    EXPECT_EQ(back.size(), shot.size());
}
