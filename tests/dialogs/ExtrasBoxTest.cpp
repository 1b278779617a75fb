// The "Site extras" dialog opened from the main window's Site menu on the
// offscreen platform, over fixture extras in a temporary current directory:
// the list and its ticks, the option editors built per kind, values kept
// across switching extras, and what OK, Cancel and closing do to the site.
#include "catalogue/ExtrasCatalogue.h"
#include "dialogs/forms/ColorButton.h"
#include "dialogs/forms/TExtrasBox.h"
#include "editor/forms/TMain.h"
#include "platform/Prompts.h"
#include "platform/qt/Application.h"
#include "platform/qt/ModalDialogs.h"
#include "platform/qt/QtText.h"
#include "store/DataStorageUnit.h"
#include "tests/editor/forms/GuiTest.h"
#include "tests/support/AllocationLimit.h"
#include "tests/support/TempDir.h"

#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// One option of a fixture extra. Every field is kept as text and written unchanged into the
// option's entry in info.txt, so min, max and value are strings here even for numeric kinds.
struct Opt {
    std::string name, title, type, min, max, value;
};

// Builds a value as the site stores it. Any field left out stays empty, 0 or colour 0, which is
// what the tests expect for fields that do not belong to the option's kind.
TOptionValue Stored(std::string name, std::string str = {}, std::int32_t i = 0, TColor color = 0) {
    return TOptionValue{std::move(name), std::move(str), i, color};
}

class ExtrasBoxTest : public ::testing::Test {
protected:
    // Clearing the catalogue first means nothing read by an earlier test is still listed. The
    // window must be exposed before a test triggers its Site menu action.
    void SetUp() override {
        ExtrasCatalogue.clear();
        window = std::make_unique<TMain>();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // Writes extras/<folder>/info.txt into the temporary directory. The options group gets one
    // child per option, named Option1, Option2 and so on in the order given. Each child holds the
    // option's name as its value and its fields as children.
    void Extra(const std::string& folder, const std::string& name, const std::string& title,
               const std::string& info, const std::vector<Opt>& options) const {
        TKrnDataStorage store;
        store.SetValue("Name", name);
        store.SetValue("Title", title);
        store.SetValue("Info", info);
        // SetValue returns the new entry, so each option is nested under the "Options" group
        // rather than under the root.
        TKrnDataEntry* group = store.SetValue("Options", "");
        int n = 0;
        for (const Opt& o : options) {
            // Pre-increment numbers the entries from 1, not 0.
            TKrnDataEntry* e = group->SetValue("Option" + std::to_string(++n), o.name);
            e->SetValue("Title", o.title);
            e->SetValue("Type", o.type);
            e->SetValue("MinValue", o.min);
            e->SetValue("MaxValue", o.max);
            e->SetValue("Value", o.value);
        }
        dir.Write("extras/" + folder + "/info.txt", store.SaveToString());
    }

    // "clock" with one option of every kind, listed before "plain".
    void Fixture() const {
        // The info text keeps its "\r\n", and a later check expects it back exactly. The colour
        // "#102030" is later stored as 0x302010, with its byte order reversed from the HTML form.
        Extra("a_clock", "clock", "Clock", "Shows\r\nthe time",
              {{"Label", "Label text", "String", "0", "100", "Now:"},
               {"Size", "Size", "Number", "1", "20", "3"},
               {"Speed", "Speed", "Slider", "0", "100", "50"},
               {"Ink", "Ink", "Color", "0", "100", "#102030"},
               {"Show", "Show seconds", "Boolean", "0", "1", "0"},
               {"Style", "Style", "Selection", "0", "3", "2"}});
        Extra("b_plain", "plain", "Plain", "Nothing to set", {});
    }

    // Opens the dialog the way a user would, through the mSiteSetExtras action. The test then
    // reads the global ExtrasBox, which must already be set once trigger() returns. A failed check
    // is recorded, but the pointer is still returned.
    TExtrasBox* Open() {
        QAction* action = window->findChild<QAction*>(QStringLiteral("mSiteSetExtras"));
        EXPECT_NE(action, nullptr);
        action->trigger();
        EXPECT_NE(ExtrasBox, nullptr);
        return ExtrasBox;
    }

    // Looks a child up by object name. A missing child is reported with its name and the call
    // returns nullptr.
    template <class T> static T* Find(QWidget* box, const char* name) {
        T* child = box->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }

    static QListWidget* List(QWidget* box) { return Find<QListWidget>(box, "ExtrasList"); }
    static std::string Label(QWidget* box) {
        return kw::FromQt(Find<QLabel>(box, "OptionsLabel")->text());
    }
    static std::string InfoText(QWidget* box) {
        return kw::PlainTextOf(*Find<QPlainTextEdit>(box, "Info"));
    }
    // qobject_cast gives nullptr when the row's editor is of a different class, so asking for the
    // wrong editor kind fails here with the row number.
    template <class T> static T* Editor(TExtrasBox* box, size_t row) {
        EXPECT_LT(row, box->Editors().size());
        auto* editor = qobject_cast<T*>(box->Editors()[row].Control);
        EXPECT_NE(editor, nullptr) << row;
        return editor;
    }

    static void Press(QWidget* box, const char* button) {
        QTest::mouseClick(Find<QPushButton>(box, button), Qt::LeftButton);
    }

    // Delivers pending deferred deletions first, so a dialog closed with deleteLater is really
    // gone before the check. The result is true only when both the guarded pointer and the global
    // ExtrasBox are null.
    static bool Freed(const QPointer<TExtrasBox>& box) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return box.isNull() && ExtrasBox == nullptr;
    }

    // Values are compared position by position, so the order of the written values is checked as
    // well as their content.
    static void ExpectValues(const TSiteExtra& extra, const std::vector<TOptionValue>& expected) {
        ASSERT_EQ(extra.Values.size(), expected.size()) << extra.Name;
        for (size_t j = 0; j < expected.size(); ++j) {
            SCOPED_TRACE(expected[j].Name);
            EXPECT_EQ(extra.Values[j].Name, expected[j].Name);
            EXPECT_EQ(extra.Values[j].StrValue, expected[j].StrValue);
            EXPECT_EQ(extra.Values[j].IntValue, expected[j].IntValue);
            EXPECT_EQ(extra.Values[j].ColorValue, expected[j].ColorValue);
        }
    }

    kwtest::TempDir dir{true};
    // Declared before usePrompts, so the scripted prompts exist before they are installed and are
    // still alive after usePrompts is destroyed.
    kw::ScriptedPrompts prompts;
    kw::ScopedPrompts usePrompts{prompts};
    // Declared last, so the window is destroyed first while the scripted prompts are still
    // installed.
    std::unique_ptr<TMain> window;
};

} // namespace

TEST_F(ExtrasBoxTest, OpensWithTheSitesExtrasTickedAndNothingShown) {
    Fixture();
    // "gone" has no folder in the catalogue, so it can take no row in the list.
    window->Site.Extras = {TSiteExtra{"plain", {}}, TSiteExtra{"gone", {}}};
    QPointer<TExtrasBox> box = Open();
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(box->isModal());
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Site extras"));

    QListWidget* list = List(box);
    // Only catalogue extras are listed, each by its title. The site's "gone" gives no row.
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Clock"));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("Plain"));
    EXPECT_EQ(list->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(list->item(1)->checkState(), Qt::Checked);
    // No row is current on opening, so no editors are built and the label and info stay at their
    // empty forms.
    EXPECT_EQ(box->CurrentIndex(), -1);
    EXPECT_TRUE(box->Editors().empty());
    EXPECT_EQ(Label(box), "Options:");
    EXPECT_EQ(InfoText(box), "");

    // Cancel keeps even the extra that is no longer installed.
    Press(box, "btCancel");
    // Cancel frees the dialog and writes nothing back, so "gone" stays at index 1.
    EXPECT_TRUE(Freed(box));
    ASSERT_EQ(window->Site.Extras.size(), 2u);
    EXPECT_EQ(window->Site.Extras[1].Name, "gone");
}

TEST_F(ExtrasBoxTest, BuildsOneEditorPerOptionKind) {
    Fixture();
    // The stored Size 7 replaces the catalogue's 3, and the stored Show 5 is not 0 or 1.
    window->Site.Extras = {TSiteExtra{"clock", {Stored("Size", "", 7), Stored("Show", "", 5)}}};
    QPointer<TExtrasBox> box = Open();
    QListWidget* list = List(box);
    // A click on the item's centre makes row 0 current, which builds the editors for "Clock".
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(0)).center());
    EXPECT_EQ(box->CurrentIndex(), 0);
    EXPECT_EQ(Label(box), "Options for Clock:");
    EXPECT_EQ(InfoText(box), "Shows\r\nthe time");
    // The info box opens scrolled to its start.
    EXPECT_EQ(Find<QPlainTextEdit>(box, "Info")->textCursor().position(), 0);

    const std::vector<TOptionInfo>& rows = box->Editors();
    ASSERT_EQ(rows.size(), 6u);
    QWidget* panel = Find<QWidget>(box, "OptionsBox");
    // Rows leave a 5-pixel margin on each side, so each row is the panel width minus 10.
    const int w = panel->width() - 10;

    // Rows stack from y 5: a caption line, then the editor.
    int y = 5;
    // Every caption line has the height of the first caption label.
    const int line = rows[0].CaptionLabel->height();
    struct Row {
        const char* title;
        bool label;
        int height;
        int advance;
    };
    // Per row: its title, whether it has a caption label, the editor's height (0 for none checked
    // here) and how far y moves after the editor (height plus 5). y grows by one caption line for
    // every row, including "Show seconds", whose tick box sits in that line itself. So the panel
    // ends at 5 + 6·line + 25 + 25 + 33 + 33.
    const Row layout[] = {{"Label text", true, 20, 25},  {"Size", true, 20, 25},
                          {"Speed", true, 28, 33},       {"Ink", true, 28, 33},
                          {"Show seconds", false, 0, 0}, {"Style", true, 0, 0}};
    for (size_t j = 0; j < rows.size(); ++j) {
        SCOPED_TRACE(layout[j].title);
        if (layout[j].label) {
            ASSERT_NE(rows[j].CaptionLabel, nullptr);
            EXPECT_EQ(rows[j].CaptionLabel->text().toStdString(), layout[j].title);
            EXPECT_EQ(rows[j].CaptionLabel->geometry(), QRect(5, y, w, line));
        } else {
            EXPECT_EQ(rows[j].CaptionLabel, nullptr);
        }
        y += line;
        if (layout[j].height) {
            ASSERT_NE(rows[j].Control, nullptr);
            EXPECT_EQ(rows[j].Control->geometry(), QRect(5, y, w, layout[j].height));
        }
        y += layout[j].advance;
    }
    EXPECT_EQ(panel->height(), y);

    EXPECT_EQ(Editor<QLineEdit>(box, 0)->text(), QStringLiteral("Now:"));
    auto* spin = Editor<QSpinBox>(box, 1);
    EXPECT_EQ(spin->minimum(), 1);
    EXPECT_EQ(spin->maximum(), 20);
    EXPECT_EQ(spin->value(), 7);
    auto* slider = Editor<QSlider>(box, 2);
    EXPECT_EQ(slider->minimum(), 0);
    EXPECT_EQ(slider->maximum(), 100);
    EXPECT_EQ(slider->value(), 50);
    EXPECT_EQ(Editor<TColorButton>(box, 3)->ButtonColor(), HTMLToColor("#102030"));
    {
        // The button opens the colour dialog at its colour; OK takes the pick.
        QColor offered;
        // The handler answers the colour dialog in place of a user. It records the colour offered,
        // picks 0x40 0x50 0x60 and accepts.
        kw::ScopedModalHandler pick([&](QDialog& dialog) {
            auto& colours = dynamic_cast<QColorDialog&>(dialog);
            offered = colours.currentColor();
            colours.setCurrentColor(QColor(0x40, 0x50, 0x60));
            colours.accept();
            return int(QDialog::Accepted);
        });
        QTest::mouseClick(Editor<TColorButton>(box, 3), Qt::LeftButton);
        // The dialog starts at the button's colour, and after OK the button holds the picked
        // colour.
        EXPECT_EQ(offered, QColor(0x10, 0x20, 0x30));
        EXPECT_EQ(Editor<TColorButton>(box, 3)->ButtonColor(), HTMLToColor("#405060"));
    }
    auto* check = Editor<QCheckBox>(box, 4);
    EXPECT_EQ(check->text(), QStringLiteral("Show seconds"));
    EXPECT_TRUE(check->isChecked()); // stored 5
    // The tick box takes the caption slot of its row: four captions and four editor advances above
    // it give 5 + 4·line + 116.
    EXPECT_EQ(check->geometry().topLeft(), QPoint(5, 5 + 4 * line + 25 + 25 + 33 + 33));
    // The "Selection" kind gets a caption but no editor control.
    EXPECT_EQ(rows[5].Control, nullptr);

    // Only the rows of the shown extra are on the panel.
    EXPECT_EQ(panel->findChildren<QWidget*>().size(), 11);
    // Switching to "Plain", which has no options, removes every row. The panel shrinks to its
    // 5-pixel top margin.
    list->setCurrentRow(1);
    EXPECT_TRUE(box->Editors().empty());
    EXPECT_EQ(panel->findChildren<QWidget*>().size(), 0);
    EXPECT_EQ(panel->height(), 5);
    EXPECT_EQ(Label(box), "Options for Plain:");
}

TEST_F(ExtrasBoxTest, EditedValuesSurviveSwitchingAndOkWritesThemInCatalogueOrder) {
    Fixture();
    // The site lists "plain" first and holds a value "Old" that the catalogue lacks. "gone" is
    // absent from the catalogue.
    window->Site.Extras = {
        TSiteExtra{"plain", {}},
        TSiteExtra{"clock",
                   {Stored("Show", "", 5), Stored("Style", "", 3), Stored("Old", "dropped")}},
        TSiteExtra{"gone", {Stored("X", "1")}}};
    QPointer<TExtrasBox> box = Open();
    QListWidget* list = List(box);
    list->setCurrentRow(0);
    Editor<QLineEdit>(box, 0)->setText(QStringLiteral("Time:"));
    Editor<QSpinBox>(box, 1)->setValue(9);
    Editor<QSlider>(box, 2)->setValue(75);
    Editor<TColorButton>(box, 3)->SetButtonColor(0x0000FF);
    Editor<QCheckBox>(box, 4)->setChecked(true);

    // Switching away stores the editors into the working copy. Switching back rebuilds them from
    // the stored values, which is why the edits show again.
    list->setCurrentRow(1);
    list->setCurrentRow(0);
    EXPECT_EQ(Editor<QLineEdit>(box, 0)->text(), QStringLiteral("Time:"));
    EXPECT_EQ(Editor<QSpinBox>(box, 1)->value(), 9);

    // Selecting nothing stores the editors and keeps them on the panel.
    Editor<QSpinBox>(box, 1)->setValue(11);
    // With no row selected, the edits are stored and the label and info are cleared. The current
    // index and the editors stay as they were.
    list->clearSelection();
    EXPECT_EQ(Label(box), "Options:");
    EXPECT_EQ(InfoText(box), "");
    EXPECT_EQ(box->CurrentIndex(), 0);
    EXPECT_EQ(box->Editors().size(), 6u);
    EXPECT_EQ(box->Values()[0][1].IntValue, 11);

    // On OK, "gone" and "Old" are dropped and "clock" comes before "plain" as in the catalogue.
    // The tick stores 1 in place of the stored 5, and "Style", which has no editor, keeps its
    // stored 3.
    Press(box, "btOk");
    EXPECT_TRUE(Freed(box));
    const std::vector<TSiteExtra>& extras = window->Site.Extras;
    ASSERT_EQ(extras.size(), 2u);
    EXPECT_EQ(extras[0].Name, "clock");
    ExpectValues(extras[0],
                 {Stored("Label", "Time:"), Stored("Size", "", 11), Stored("Speed", "", 75),
                  Stored("Ink", "", 0, 0x0000FF), Stored("Show", "", 1), Stored("Style", "", 3)});
    EXPECT_EQ(extras[1].Name, "plain");
    EXPECT_TRUE(extras[1].Values.empty());
}

// A stored text of any length survives its editor, and a tick box shows an
// "&" in its title as written.
TEST_F(ExtrasBoxTest, LongTextsAndAmpersandsSurviveTheEditors) {
    Extra("a_note", "note", "Note", "",
          {{"Text", "Text", "String", "0", "100", ""},
           {"Fish", "Fish & Chips", "Boolean", "0", "1", "1"}});
    // 40000 characters, which the text editor must keep whole.
    const std::string longText(40000, 'x');
    window->Site.Extras = {TSiteExtra{"note", {Stored("Text", longText), Stored("Fish", "", 1)}}};
    QPointer<TExtrasBox> box = Open();
    List(box)->setCurrentRow(0);
    // Qt reads a single "&" as a shortcut marker, so the title is doubled to "&&" to show the "&"
    // itself.
    EXPECT_EQ(Editor<QCheckBox>(box, 1)->text(), QStringLiteral("Fish && Chips"));
    Press(box, "btOk");
    ASSERT_EQ(window->Site.Extras.size(), 1u);
    EXPECT_EQ(window->Site.Extras[0].Values[0].StrValue, longText);
    EXPECT_EQ(window->Site.Extras[0].Values[1].IntValue, 1);
}

TEST_F(ExtrasBoxTest, OkWithoutOpeningEditorsKeepsStoredValuesAndTicksDecide) {
    Fixture();
    window->Site.Extras = {TSiteExtra{"clock", {Stored("Show", "", 5), Stored("Size", "", 7)}},
                           TSiteExtra{"plain", {}}};
    QPointer<TExtrasBox> box = Open();
    // Unticking "plain" leaves it out of the site on OK.
    List(box)->item(1)->setCheckState(Qt::Unchecked);
    Press(box, "btOk");
    EXPECT_TRUE(Freed(box));
    ASSERT_EQ(window->Site.Extras.size(), 1u);
    // "Clock" was never shown, so its values come straight from storage and catalogue defaults in
    // catalogue order. Show keeps 5 because no tick box turned it into 1, and Ink keeps the
    // catalogue colour 0x302010.
    ExpectValues(window->Site.Extras[0],
                 {Stored("Label", "Now:"), Stored("Size", "", 7), Stored("Speed", "", 50),
                  Stored("Ink", "", 0, 0x302010), Stored("Show", "", 5), Stored("Style", "", 2)});

    // Ticked again later, an extra starts from the catalogue defaults.
    box = Open();
    // On reopening, the tick follows the site's extras, and "plain" is no longer among them.
    EXPECT_EQ(List(box)->item(1)->checkState(), Qt::Unchecked);
    List(box)->item(0)->setCheckState(Qt::Unchecked);
    List(box)->item(1)->setCheckState(Qt::Checked);
    // Closing the window discards the changed ticks just as Cancel does.
    box->close();
    EXPECT_TRUE(Freed(box));
    EXPECT_EQ(window->Site.Extras.size(), 1u); // closing changes nothing
    EXPECT_EQ(window->Site.Extras[0].Name, "clock");

    box = Open();
    // Unticking the last extra and pressing OK leaves the site with no extras.
    List(box)->item(0)->setCheckState(Qt::Unchecked);
    Press(box, "btOk");
    EXPECT_TRUE(Freed(box));
    EXPECT_TRUE(window->Site.Extras.empty());
}

TEST_F(ExtrasBoxTest, NoExtrasAndCatalogueMessagesOnOpening) {
    // With an empty catalogue the list is empty and no message is shown. OK still writes, dropping
    // "gone".
    window->Site.Extras = {TSiteExtra{"gone", {}}};
    QPointer<TExtrasBox> box = Open();
    EXPECT_EQ(List(box)->count(), 0);
    EXPECT_TRUE(prompts.shown.empty());
    Press(box, "btOk");
    EXPECT_TRUE(Freed(box));
    EXPECT_TRUE(window->Site.Extras.empty());

    // An extra installed since start-up is listed, a bad one reported, at
    // every opening.
    Fixture();
    // An empty info.txt is reported as invalid, with a backslash path. The two valid fixture
    // extras are still listed.
    dir.Write("extras/c_bad/info.txt", "");
    box = Open();
    EXPECT_EQ(List(box)->count(), 2);
    EXPECT_EQ(prompts.Messages(),
              std::vector<std::string>{"Extra module in extras\\c_bad has invalid info.txt file"});
    Press(box, "btCancel");
    EXPECT_TRUE(Freed(box));
}

TEST_F(ExtrasBoxTest, RowsFollowTheWidthAndManyOptionsScroll) {
    std::vector<Opt> options;
    // Twelve "String" rows, each a caption plus a line edit, make the panel taller than the scroll
    // area's viewport.
    for (int i = 0; i < 12; ++i)
        options.push_back(
            {"S" + std::to_string(i), "Text " + std::to_string(i), "String", "0", "100", "v"});
    Extra("many", "many", "Many", "", options);
    QPointer<TExtrasBox> box = Open();
    List(box)->setCurrentRow(0);
    auto* area = Find<QScrollArea>(box, "OptionsBoxSB");
    QWidget* panel = Find<QWidget>(box, "OptionsBox");
    EXPECT_GT(panel->height(), area->viewport()->height());
    EXPECT_TRUE(area->verticalScrollBar()->isVisible());
    EXPECT_GT(area->verticalScrollBar()->maximum(), 0);

    const int before = panel->width();
    // The panel grows by exactly the 100 pixels the dialog gains in width, and every row is
    // resized to the new width minus its margins.
    box->resize(box->width() + 100, box->height() + 40);
    QCoreApplication::processEvents();
    EXPECT_EQ(panel->width(), before + 100);
    for (const TOptionInfo& row : box->Editors()) {
        EXPECT_EQ(row.CaptionLabel->width(), panel->width() - 10);
        EXPECT_EQ(row.Control->width(), panel->width() - 10);
    }
    Press(box, "btCancel");
    EXPECT_TRUE(Freed(box));
}

// Running out of memory in the dialog: while it opens, OK is turned off as
// after an extras folder that fails while it is read; while it shows an extra
// or writes the site, the box says so, the site keeps its extras and the
// dialog stays open. Nothing reaches the application's last resort.
TEST_F(ExtrasBoxTest, RunningOutOfMemoryIsShownAndLeavesTheSiteAsItWas) {
    // The 1 MiB text is four times the 256 KiB limit, so holding a copy of it while the limit is
    // on fails.
    const std::string big(1 << 20, 'v');
    const std::string outOfMemory = "Out of memory: the command was stopped.";
    constexpr std::size_t kLimit = 256 * 1024;
    Extra("a_big", "big", "Big", "Holds a long text", {{"Text", "Text", "String", "0", "0", big}});
    // Taken as a baseline, so that at the end the test can check no error reached the
    // application's last resort.
    const int escaped = kw::Application::EscapedErrors();
    QAction* action = window->findChild<QAction*>(QStringLiteral("mSiteSetExtras"));

    {
        // The action is triggered from the event loop while memory is limited. The dialog still
        // opens, but with one out-of-memory message and OK disabled.
        kwtest::ScopedAllocationLimit memory(kLimit);
        kwtest::TriggerFromEventLoop(*action);
    }
    QPointer<TExtrasBox> box = ExtrasBox;
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(prompts.Messages(), std::vector<std::string>{outOfMemory});
    EXPECT_FALSE(Find<QPushButton>(box, "btOk")->isEnabled());
    Press(box, "btCancel");
    EXPECT_TRUE(Freed(box));

    prompts.shown.clear();
    kwtest::TriggerFromEventLoop(*action);
    box = ExtrasBox;
    ASSERT_NE(box, nullptr);
    QListWidget* list = List(box);
    // Ticked before the limit is turned on, so that pressing OK would add the extra.
    list->item(0)->setCheckState(Qt::Checked);
    {
        // Showing the extra and pressing OK each fail under the limit and each show the message
        // once. The dialog stays open and the site's extras stay empty.
        kwtest::ScopedAllocationLimit memory(kLimit);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(0)).center());
        Press(box, "btOk");
    }
    EXPECT_EQ(prompts.Messages(), (std::vector<std::string>{outOfMemory, outOfMemory}));
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(window->Site.Extras.empty());

    // With memory back, OK writes the extra with its text whole.
    Press(box, "btOk");
    EXPECT_TRUE(Freed(box));
    ASSERT_EQ(window->Site.Extras.size(), 1u);
    ASSERT_EQ(window->Site.Extras[0].Values.size(), 1u);
    EXPECT_TRUE(window->Site.Extras[0].Values[0].StrValue == big);
    EXPECT_EQ(kw::Application::EscapedErrors(), escaped);
}
